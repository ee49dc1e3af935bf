#include "model/ProfileText.h"

#include <QtEndian>
#include <array>

namespace {

struct Entity
{
    QStringView text;
    QChar character;
};

const std::array<Entity, 3> entities{{
    {u"&quot;", u'"'},
    {u"&lt;", u'<'},
    {u"&gt;", u'>'},
}};

} // namespace

QString ProfileText::escape(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'"')
            result += QStringLiteral("&quot;");
        else if (c == u'<')
            result += QStringLiteral("&lt;");
        else if (c == u'>')
            result += QStringLiteral("&gt;");
        else
            result += c;
    }
    return result;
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
    QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFE);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data() + 2);
    return bytes;
}

std::optional<QString> ProfileText::decode(const QByteArray& bytes)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    bool bigEndian = false;
    qsizetype start = 0;
    if (bytes.size() >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
        bigEndian = true;
        start = 2;
    } else if (bytes.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        start = 2;
    }
    const qsizetype units = (bytes.size() - start) / 2;
    QString text(units, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    if (bigEndian)
        qFromBigEndian<char16_t>(data + start, units, out);
    else
        qFromLittleEndian<char16_t>(data + start, units, out);
    return text;
}
