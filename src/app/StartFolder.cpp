/*
 * Three candidates are tried in order, each checked on disk, and only the first may create
 * folders.
 */
#include "app/StartFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString StartFolder::choose(const QString& documents, const QString& desktop, const QString& home)
{
    if (!documents.isEmpty()) {
        const QString path = QDir::cleanPath(documents + QStringLiteral("/Rizava"));
        // mkpath also makes missing parents. When a file stands at path, both checks fail and
        // desktop is tried next.
        if (QFileInfo(path).isDir() || QDir().mkpath(path))
            return path;
    }
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return QDir::cleanPath(desktop);
    // home is taken without checking, as the last fallback.
    return QDir::cleanPath(home);
}

QString StartFolder::chooseForUser()
{
    return choose(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                  QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), QDir::homePath());
}
