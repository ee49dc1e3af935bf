/*
 * Turns data: URL text into bytes, and counts a bookmark's entries below it at every depth.
 */
#include "bookmarks/Bookmark.h"

#include <QUrl>

QByteArray Bookmark::dataUrlBytes(const QString& text)
{
    if (!text.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return {};
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    // The header lies between "data:" and the first comma; "data:,a%20b" has an empty header, so
    // its body decodes to the bytes "a b".
    const QString header = text.mid(5, comma - 5);
    const QByteArray body = text.mid(comma + 1).toLatin1();
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        // Percent escapes are undone before base64 decoding, and a body that is not valid base64
        // gives empty bytes.
        auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromPercentEncoding(body),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? *decoded : QByteArray();
    }
    return QByteArray::fromPercentEncoding(body);
}

qsizetype Bookmark::descendantCount() const
{
    qsizetype count = children.size();
    for (const Bookmark& child : children)
        count += child.descendantCount();
    return count;
}
