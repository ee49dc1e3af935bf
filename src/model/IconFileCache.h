#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <utility>

// The icon files of one page folder as its links are read. Each file is decoded once, however many
// names lead to it: many links naming one file, and hard links giving one file many names, cost one
// decoding. A file holding exactly the default picture gives the one shared default image back, so a
// link saved with the default image reads back as having it.
class IconFileCache
{
public:
    explicit IconFileCache(QString folder);

    // The picture in the file name inside the folder, decoded at no more than Link::largestDecodedSide
    // pixels a side; null when name does not name a regular file there (never through a symbolic link)
    // or the file is no picture.
    QImage picture(const QString& name);

private:
    QString m_folder;
    QHash<QString, QImage> m_byName;
    QHash<std::pair<quint64, quint64>, QImage> m_byFile;
};
