/*
 * Converts profile attribute values to and from their escaped form, and the whole profile text to
 * and from UTF-16 bytes. escape and unescape share one entity table, so escape writes an "&" as
 * "&amp;" only when unescape would otherwise take it for an entity. attributeValue joins isBlank,
 * which uses the scanner's skip set, with escape. encode always writes the FF FE mark, and decode
 * accepts either mark or none.
 */
#include "model/ProfileText.h"

#include "model/Scanner.h"

#include <QtEndian>
#include <algorithm>
#include <array>

namespace {

struct Entity
{
    QStringView text;
    QChar character;
};

// The one table behind both directions: unescape replaces these texts, and escape consults it to
// decide whether an "&" needs protecting.
const std::array<Entity, 5> entities{{
    {u"&quot;", u'"'},
    {u"&lt;", u'<'},
    {u"&gt;", u'>'},
    {u"&#61;", u'='},
    {u"&amp;", u'&'},
}};

// An "&" that the reader would take for the start of an entity. Any other "&" is written as it is, so
// files keep reading the way they always did unless a value really holds entity text.
bool startsEntity(QStringView text)
{
    return std::any_of(entities.cbegin(), entities.cend(),
                       [text](const Entity& entity) { return text.startsWith(entity.text); });
}

// Attribute names that, at the end of a value, would join the value's closing quote into a marker the
// reader searches for.
const std::array<QStringView, 3> attributeNames{u"title=", u"url=", u"iconfilename="};

bool endsInAttributeName(const QString& value)
{
    for (const QStringView name : attributeNames) {
        if (value.endsWith(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QString ProfileText::escape(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype at = 0; at < value.size(); ++at) {
        const QChar c = value.at(at);
        // For example "a&lt;b" becomes "a&amp;lt;b", which unescape turns back into "a&lt;b"
        // rather than "a<b".
        if (c == u'&' && startsEntity(QStringView(value).sliced(at)))
            result += QStringLiteral("&amp;");
        else if (c == u'"')
            result += QStringLiteral("&quot;");
        else if (c == u'<')
            result += QStringLiteral("&lt;");
        else if (c == u'>')
            result += QStringLiteral("&gt;");
        else
            result += c;
    }
    // The test runs on value, but the "=" is never escaped, so it is also the last character of
    // result: "url=" becomes "url&#61;".
    if (endsInAttributeName(value))
        result.replace(result.size() - 1, 1, QStringLiteral("&#61;"));
    return result;
}

QString ProfileText::enteredText(const QString& text)
{
    // Every code unit below 0x20 except tab is dropped, line feed and carriage return included.
    const auto isDropped = [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; };
    // Text with nothing to drop comes back as it is, without a copy.
    if (std::none_of(text.cbegin(), text.cend(), isDropped))
        return text;
    QString kept = text;
    kept.removeIf(isDropped);
    return kept;
}

bool ProfileText::isBlank(const QString& value)
{
    // An empty value counts as blank, since all_of holds over no characters.
    return std::all_of(value.cbegin(), value.cend(), Scanner::isSkipped);
}

QString ProfileText::unescape(const QString& value)
{
    if (!value.contains(u'&'))
        return value;
    QString result;
    result.reserve(value.size());
    qsizetype at = 0;
    while (at < value.size()) {
        bool replaced = false;
        for (const Entity& entity : entities) {
            // Only one entity can match at a position; an "&" that starts none, as in "&x", is
            // copied as it is.
            if (QStringView(value).sliced(at).startsWith(entity.text)) {
                result += entity.character;
                at += entity.text.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            result += value.at(at++);
    }
    return result;
}

QByteArray ProfileText::encode(const QString& text)
{
    // Two bytes per UTF-16 code unit plus two for the mark: "ab" gives the six bytes FF FE 61 00
    // 62 00.
    QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFE);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data() + 2);
    return bytes;
}

std::optional<QString> ProfileText::decode(const QByteArray& bytes)
{
    // An odd count cannot be whole code units.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    bool bigEndian = false;
    qsizetype start = 0;
    // The mark decides the order and is skipped, so it never becomes part of the text.
    if (bytes.size() >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
        bigEndian = true;
        start = 2;
    } else if (bytes.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        start = 2;
    }
    // Six bytes with a mark give two units; empty input gives an empty string, not nothing.
    const qsizetype units = (bytes.size() - start) / 2;
    QString text(units, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    if (bigEndian)
        qFromBigEndian<char16_t>(data + start, units, out);
    else
        qFromLittleEndian<char16_t>(data + start, units, out);
    return text;
}

QString ProfileText::attributeValue(const QString& value, const QString& fallback)
{
    // The fallback goes through escape as well.
    return escape(isBlank(value) ? fallback : value);
}
