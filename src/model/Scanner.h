#pragma once

#include <QString>

// Reads the profile file by markers: a position in a text that moves forwards only. Markers match
// without regard to ASCII letter case, and every scan first steps over blanks and line ends (the
// skip set), so leading whitespace never reaches a delivered value while trailing whitespace does.
class Scanner
{
public:
    explicit Scanner(const QString& text);

    // Steps over the skip set, then delivers the text up to the next occurrence of marker and stops at
    // it. False, delivering nothing, when the marker stands right at the position or the text is used
    // up; when the marker never occurs, the rest of the text is delivered and the result is true.
    bool scanUpToString(const QString& marker, QString* into = nullptr);
    // Steps over the skip set and then over marker when it stands at the position.
    bool scanString(const QString& marker);
    // True when nothing but skipped characters follows the position.
    bool isAtEnd() const;

    // Moves to the next occurrence of marker; false when there is none.
    bool find(const QString& marker);
    // Finds attribute (a marker ending in its opening double quote) and delivers its value, which ends
    // at the next double quote or at the end of the text. False when the attribute does not occur or
    // its value is empty or blank. The value is delivered as written, entities and all.
    bool readValue(const QString& attribute, QString& value);

    qsizetype position() const { return m_position; }

    // Blank, tab, line feed, vertical tab, form feed, carriage return, next line (U+0085) and every
    // space, line or paragraph separator (categories Zs, Zl, Zp).
    static bool isSkipped(QChar c);

private:
    qsizetype afterSkipped() const;
    qsizetype indexOf(const QString& marker, qsizetype from) const;
    bool startsWith(const QString& marker, qsizetype at) const;

    QString m_text;
    qsizetype m_position = 0;
};
