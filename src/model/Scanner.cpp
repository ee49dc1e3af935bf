/*
 * Implements the forward-only marker scanner. Every scan starts from afterSkipped, which looks
 * past the skip set without moving m_position, and only scanUpToString and scanString move it.
 * Matching goes through startsWith, which folds only ASCII A to Z, and indexOf tries each position
 * in turn. find and readValue are built from these calls.
 */
#include "model/Scanner.h"

namespace {

char16_t asciiLower(char16_t c)
{
    // Only A to Z are folded; any other letter must match exactly.
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

} // namespace

Scanner::Scanner(const QString& text) : m_text(text) {}

bool Scanner::isSkipped(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
        return true;
    default:
        break;
    }
    const QChar::Category category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

qsizetype Scanner::afterSkipped() const
{
    qsizetype at = m_position;
    while (at < m_text.size() && isSkipped(m_text.at(at)))
        ++at;
    return at;
}

bool Scanner::startsWith(const QString& marker, qsizetype at) const
{
    // An empty marker never matches, so indexOf returns -1 for it and scanUpToString delivers the
    // rest of the text.
    if (marker.isEmpty() || at + marker.size() > m_text.size())
        return false;
    for (qsizetype i = 0; i < marker.size(); ++i) {
        if (asciiLower(m_text.at(at + i).unicode()) != asciiLower(marker.at(i).unicode()))
            return false;
    }
    return true;
}

qsizetype Scanner::indexOf(const QString& marker, qsizetype from) const
{
    for (qsizetype at = from; at + marker.size() <= m_text.size(); ++at) {
        if (startsWith(marker, at))
            return at;
    }
    return -1;
}

bool Scanner::scanUpToString(const QString& marker, QString* into)
{
    const qsizetype start = afterSkipped();
    // A marker right at the position leaves m_position where it was, skipped characters included.
    if (start >= m_text.size() || startsWith(marker, start))
        return false;
    const qsizetype found = indexOf(marker, start);
    const qsizetype end = found < 0 ? m_text.size() : found;
    if (into)
        *into = m_text.mid(start, end - start);
    // The position stops at the marker, not after it; scanString steps over it.
    m_position = end;
    return true;
}

bool Scanner::scanString(const QString& marker)
{
    const qsizetype start = afterSkipped();
    if (!startsWith(marker, start))
        return false;
    m_position = start + marker.size();
    return true;
}

bool Scanner::isAtEnd() const
{
    return afterSkipped() >= m_text.size();
}

bool Scanner::find(const QString& marker)
{
    // The result is ignored on purpose: with the marker already at the position, find still
    // reports true as long as text remains.
    scanUpToString(marker);
    return !isAtEnd();
}

bool Scanner::readValue(const QString& attribute, QString& value)
{
    value.clear();
    if (!find(attribute))
        return false;
    // For `title="Home"` and the attribute `title="`: find stops at the marker, scanString passes
    // it, and the value "Home" ends with the position on the closing quote; for `title=""` the
    // quote stands right there, so the result is false with value empty.
    scanString(attribute);
    return scanUpToString(QStringLiteral("\""), &value);
}
