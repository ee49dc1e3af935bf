/*
 * Walks the folder recursively, hidden and system entries included, and tags each value by kind. A
 * file holding the word "folder" therefore never matches a directory.
 */
#include "FolderSnapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QMap<QString, QByteArray> FolderSnapshot::take(const QString& folder)
{
    QMap<QString, QByteArray> snapshot;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = root.relativeFilePath(info.filePath());
        // Links are checked first, because isDir would follow a link to a folder.
        if (info.isSymLink()) {
            snapshot.insert(relative, "link:" + QFile::encodeName(info.symLinkTarget()));
        } else if (info.isDir()) {
            snapshot.insert(relative, "folder");
        } else {
            QFile file(info.filePath());
            // A file that cannot be opened is recorded as "unreadable" rather than failing the
            // snapshot, so a permission change still shows as a difference.
            snapshot.insert(relative,
                            file.open(QIODevice::ReadOnly) ? "file:" + file.readAll() : "unreadable");
        }
    }
    return snapshot;
}

QStringList FolderSnapshot::entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}
