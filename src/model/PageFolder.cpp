#include "model/PageFolder.h"

#include "model/FileTree.h"
#include "model/OrbelProfile.h"
#include "model/PageScript.h"
#include "model/Paths.h"
#include "model/ProfileText.h"

#include <QFile>
#include <QRandomGenerator>

const QString PageFolder::profileFileName = QStringLiteral("rizava.xml");
const QString PageFolder::iconsFolderName = QStringLiteral("icons");

namespace {

constexpr int nameAttempts = 16;

// A hidden name in base that nothing uses yet; null when none was found.
QString unusedHiddenPath(const QString& base, const QString& purpose)
{
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QString name = QStringLiteral(".rizava-%1-%2")
                                 .arg(purpose)
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = Paths::join(base, name);
        if (!FileTree::exists(path))
            return path;
    }
    return QString();
}

QString makeHiddenFolder(const QString& base)
{
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QString path = unusedHiddenPath(base, QStringLiteral("saving"));
        if (path.isNull())
            return QString();
        if (FileTree::makeFolder(path))
            return path;
        if (FileTree::exists(path))
            continue;
        return QString();
    }
    return QString();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

// Copies one of the page resources; a copy out of the resources would be read-only.
bool copyResource(const QString& name, const QString& folder)
{
    const QString target = Paths::join(folder, name);
    return QFile::copy(QStringLiteral(":/rizava/") + name, target) &&
           QFile::setPermissions(target,
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace

bool PageFolder::save(const OrbelProfile& profile, const QString& base, const QString& name)
{
    if (base.isNull() || !Paths::isPlainFileName(name) || !FileTree::isFolder(base))
        return false;
    const QString built = makeHiddenFolder(base);
    if (built.isNull())
        return false;
    // One sync for the whole new page before it replaces the old one, so a crash right after the swap
    // cannot leave a page whose files were never written through.
    if (!writeContents(profile, built) || !FileTree::syncFileSystem(built) ||
        !swapIn(built, Paths::join(base, name), base)) {
        FileTree::removeTree(built);
        return false;
    }
    return true;
}

bool PageFolder::writeContents(const OrbelProfile& profile, const QString& folder)
{
    if (!copyResource(QStringLiteral("rizava.html"), folder) ||
        !copyResource(QStringLiteral("rizava.swf"), folder))
        return false;
    QString text;
    text.reserve(1000);
    profile.toXmlString(text);
    if (!writeFile(Paths::join(folder, profileFileName), ProfileText::encode(text)))
        return false;
    if (!writeFile(Paths::join(folder, QString::fromLatin1(PageScript::fileName)),
                   PageScript::forProfile(profile)))
        return false;
    const QString icons = Paths::join(folder, iconsFolderName);
    return FileTree::makeFolder(icons) && profile.saveIconsToPath(icons);
}

bool PageFolder::swapIn(const QString& built, const QString& page, const QString& base)
{
    if (!FileTree::exists(page))
        return FileTree::rename(built, page);
    const QString old = unusedHiddenPath(base, QStringLiteral("replaced"));
    if (old.isNull() || !FileTree::rename(page, old))
        return false;
    if (!FileTree::rename(built, page)) {
        FileTree::rename(old, page);
        return false;
    }
    // The new page is in place; an old tree that cannot be removed completely only leaves a hidden
    // folder behind, never a broken page.
    FileTree::removeTree(old);
    return true;
}
