#include "app/StartFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString StartFolder::choose(const QString& preferred, const QString& home)
{
    if (!preferred.isEmpty()) {
        const QString path = QDir::cleanPath(preferred);
        if (QFileInfo(path).isDir() || QDir().mkpath(path))
            return path;
    }
    const QString desktop = QDir::cleanPath(home + QStringLiteral("/Desktop"));
    return QFileInfo(desktop).isDir() ? desktop : QDir::cleanPath(home);
}

QString StartFolder::chooseForUser()
{
    return choose(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), QDir::homePath());
}
