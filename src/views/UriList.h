#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

class QMimeData;

// The "text/uri-list" drag format, read by its own rules: one URI a line, lines starting with "#" are
// comments. QMimeData::urls() takes comment lines for URIs.
namespace UriList {

extern const QString mimeType;

// The valid URIs in list order.
QList<QUrl> parse(const QByteArray& text);
// The local path of the first URI of the drag's list when that URI names a local file; null otherwise.
QString firstLocalFile(const QMimeData& mimeData);

} // namespace UriList
