/*
 * Parses the URI list by hand: each line is trimmed, and blank lines, comment lines and lines that
 * do not form a valid URL are skipped.
 */
#include "views/UriList.h"

#include <QMimeData>

const QString UriList::mimeType = QStringLiteral("text/uri-list");

QList<QUrl> UriList::parse(const QByteArray& text)
{
    QList<QUrl> urls;
    // Trimming also drops the carriage return of CRLF-ended lines.
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line);
        if (url.isValid())
            urls.append(url);
    }
    return urls;
}

QString UriList::firstLocalFile(const QMimeData& mimeData)
{
    const QList<QUrl> urls = parse(mimeData.data(mimeType));
    // Only the first URI counts: a remote first entry gives an empty string even when a later one
    // is a local file.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    return urls.first().toLocalFile();
}
