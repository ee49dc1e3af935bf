#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The character level of the profile file: how values are protected inside attributes and how the
// text is stored as bytes.
namespace ProfileText {

// Writes `"` as "&quot;", `<` as "&lt;" and `>` as "&gt;", so a value can never end its attribute or
// its element early, and an "&" that starts one of the entities unescape turns back as "&amp;", so
// entity text reads back as typed. Everything else, any other "&" included, stays as it is. A value
// ending in an attribute name ("url=", "title=", "iconFilename=", any case) gets its last "=" as "&#61;",
// so the closing quote cannot make it look like the next attribute to the reader.
QString escape(const QString& value);
// Turns exactly "&quot;", "&lt;", "&gt;", "&#61;" and "&amp;" (lower case) back, in one pass from left
// to right.
QString unescape(const QString& value);
// Text as it enters from outside (an import, a drop, a paste, typing) without the C0 control characters
// other than tab: a NUL or an escape is nothing a title or an address means, and other tools reading the
// profile file refuse it.
QString enteredText(const QString& text);
// True when the reader would take the value for a missing one: empty, or only blanks and line ends.
bool isBlank(const QString& value);
// The escaped value as an attribute holds it; a blank value would be read back as missing and its
// whole element dropped, so it is written as fallback, the value an absent one gets.
QString attributeValue(const QString& value, const QString& fallback);

// UTF-16, little-endian, preceded by the byte-order mark FF FE.
QByteArray encode(const QString& text);
// UTF-16 whose byte-order mark decides the byte order; without a mark, little-endian. Nothing for
// an odd number of bytes.
std::optional<QString> decode(const QByteArray& bytes);

} // namespace ProfileText
