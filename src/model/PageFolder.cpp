#include "model/PageFolder.h"

#include "files/FileTree.h"
#include "imaging/ImageOps.h"
#include "model/OrbelProfile.h"
#include "model/PageScript.h"
#include "model/Paths.h"
#include "model/ProfileText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>

const QString PageFolder::profileFileName = QStringLiteral("rizava.xml");
const QString PageFolder::pageFileName = QStringLiteral("rizava.html");
const QString PageFolder::iconsFolderName = QStringLiteral("icons");

namespace {

constexpr int nameAttempts = 16;

const QString saving = QStringLiteral("saving");
const QString replaced = QStringLiteral("replaced");
const QString discarded = QStringLiteral("discarded");

// Hidden folders of a save carry a short fingerprint of the page's name: it ties them to their page
// without ever making a name too long, so a later save or open finds exactly the ones of its own page.
QString pageKey(const QString& name)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QString hiddenPrefix(const QString& purpose, const QString& name)
{
    return QStringLiteral(".rizava-%1-%2-").arg(purpose, pageKey(name));
}

bool isHiddenOf(const QString& entry, const QString& purpose, const QString& name)
{
    static const QRegularExpression suffix(QStringLiteral("^[0-9a-f]{8}$"));
    const QString prefix = hiddenPrefix(purpose, name);
    return entry.startsWith(prefix) && suffix.match(entry.mid(prefix.size())).hasMatch();
}

// A hidden name in base that nothing uses yet; null when none was found.
QString unusedHiddenPath(const QString& base, const QString& purpose, const QString& name)
{
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QString path =
            Paths::join(base, hiddenPrefix(purpose, name) +
                                  QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                           QLatin1Char('0')));
        if (!FileTree::exists(path))
            return path;
    }
    errno = EEXIST;
    return QString();
}

QString makeHiddenFolder(const QString& base, const QString& name)
{
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QString path = unusedHiddenPath(base, saving, name);
        if (path.isNull())
            return QString();
        if (FileTree::makeFolder(path))
            return path;
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

// Why a call failed, in the user's words, for the error it left in errno.
QString whyFailed(int error, const QString& folder)
{
    switch (error) {
    case ENOSPC: {
        struct statvfs status
        {
        };
        // The same error stands for both; the file system's counts tell them apart.
        if (::statvfs(QFile::encodeName(folder).constData(), &status) == 0 && status.f_files > 0 &&
            status.f_favail == 0)
            return QStringLiteral("the disk has no room for more files (no free inodes)");
        return QStringLiteral("the disk is full");
    }
    case EDQUOT:
        return QStringLiteral("the disk quota is used up");
    case EROFS:
        return QStringLiteral("the file system is read-only");
    case ENAMETOOLONG:
        return QStringLiteral("a file name is too long");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case 0:
        return QStringLiteral("an error the system did not name");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool fail(QString* reason, const QString& what, const QString& folder)
{
    const int error = errno;
    if (reason != nullptr)
        *reason = QStringLiteral("%1: %2").arg(what, whyFailed(error, folder));
    return false;
}

bool copyResource(const QString& name, const QString& folder, QString* reason)
{
    QFile resource(QStringLiteral(":/rizava/") + name);
    if (!resource.open(QIODevice::ReadOnly)) {
        if (reason != nullptr)
            *reason = QStringLiteral("the application's %1 is missing").arg(name);
        return false;
    }
    if (!FileTree::writeNewFile(Paths::join(folder, name), resource.readAll()))
        return fail(reason, QStringLiteral("cannot write %1").arg(name), folder);
    return true;
}

// Writes icon as a new file at path. encoded keeps each image's PNG bytes, so that an image many files
// hold (the default icon of a whole page of new links) is encoded once.
bool writeIcon(const QImage& icon, const QString& path, QHash<qint64, QByteArray>& encoded)
{
    auto known = encoded.constFind(icon.cacheKey());
    if (known == encoded.cend())
        known = encoded.insert(icon.cacheKey(), ImageOps::pngData(icon));
    const QByteArray png = *known;
    if (png.isEmpty()) {
        errno = 0;
        return false;
    }
    return FileTree::writeNewFile(path, png);
}

// The newest copy of the page that an interrupted save set aside, or null.
QString newestSetAside(const QString& base, const QString& name)
{
    QString newest;
    QDateTime newestTime;
    for (const QString& entry : FileTree::entryNames(base)) {
        const QString path = Paths::join(base, entry);
        if (!isHiddenOf(entry, replaced, name) || !FileTree::isRealFolder(path))
            continue;
        const QDateTime time = FileTree::lastModified(path);
        if (newest.isNull() || time > newestTime) {
            newest = path;
            newestTime = time;
        }
    }
    return newest;
}

} // namespace

namespace {

bool writeContents(const OrbelProfile& profile, const QString& folder, QString* reason);
bool swapIn(const QString& built, const QString& page, const QString& base, const QString& name,
            QString* reason);
void removeLeftovers(const QString& base, const QString& name);

} // namespace

bool PageFolder::save(const OrbelProfile& profile, const QString& base, const QString& name, QString* reason)
{
    if (base.isNull() || !Paths::isPlainFileName(name) || !FileTree::isFolder(base)) {
        if (reason != nullptr)
            *reason = QStringLiteral("the page folder's place is not a folder or its name is not usable");
        return false;
    }
    restoreInterruptedSave(base, name);
    const QString built = makeHiddenFolder(base, name);
    if (built.isNull())
        return fail(reason, QStringLiteral("cannot make a folder in %1").arg(base), base);
    // One sync for the whole new page before it replaces the old one, so a crash right after the swap
    // cannot leave a page whose files were never written through.
    bool saved = writeContents(profile, built, reason);
    if (saved && !FileTree::syncFileSystem(built))
        saved = fail(reason, QStringLiteral("cannot write the page through to the disk"), built);
    if (!saved || !swapIn(built, Paths::join(base, name), base, name, reason)) {
        FileTree::removeTree(built);
        return false;
    }
    removeLeftovers(base, name);
    return true;
}

namespace {

bool writeContents(const OrbelProfile& profile, const QString& folder, QString* reason)
{
    if (!copyResource(PageFolder::pageFileName, folder, reason) ||
        !copyResource(QStringLiteral("rizava.swf"), folder, reason))
        return false;
    QString text;
    text.reserve(1000);
    profile.appendXml(text);
    if (!FileTree::writeNewFile(Paths::join(folder, PageFolder::profileFileName), ProfileText::encode(text)))
        return fail(reason, QStringLiteral("cannot write %1").arg(PageFolder::profileFileName), folder);
    // The page shows exactly what the profile file reads back: the values a blank one is written as and
    // the text the reader keeps, not what happens to be in memory.
    const auto written = OrbelProfile::fromXml(text);
    const QString scriptName = QString::fromLatin1(PageScript::fileName);
    if (!written ||
        !FileTree::writeNewFile(Paths::join(folder, scriptName), PageScript::forProfile(*written)))
        return fail(reason, QStringLiteral("cannot write %1").arg(scriptName), folder);
    const QString icons = Paths::join(folder, PageFolder::iconsFolderName);
    if (!FileTree::makeFolder(icons))
        return fail(reason, QStringLiteral("cannot make the %1 folder").arg(PageFolder::iconsFolderName),
                    folder);
    // Each icon goes under the name the profile file gives back for its link ("default.png" for a link
    // without one), so the page and the next open find it. Each file is made anew and written once:
    // links that share a name share its picture, and a second picture under one name fails the save
    // instead of replacing the first.
    QHash<QString, QImage> iconFiles;
    QHash<qint64, QByteArray> encoded;
    const OrbelList& orbels = *profile.orbels();
    const OrbelList& writtenOrbels = *written->orbels();
    const bool sameShape = orbels.size() == writtenOrbels.size();
    for (qsizetype o = 0; o < orbels.size(); ++o) {
        const LinkList& links = *orbels.at(o)->links();
        const LinkList* writtenLinks = sameShape && writtenOrbels.at(o)->links()->size() == links.size()
                                           ? writtenOrbels.at(o)->links().get()
                                           : nullptr;
        for (qsizetype l = 0; l < links.size(); ++l) {
            const Link& link = *links.at(l);
            const QString fileName = writtenLinks ? writtenLinks->at(l)->iconFilename() : link.iconFilename();
            const QImage icon = link.icon();
            if (icon.isNull() || !Paths::isPlainFileName(fileName))
                continue;
            const auto earlier = iconFiles.constFind(fileName);
            if (earlier != iconFiles.cend() && *earlier == icon)
                continue;
            iconFiles.insert(fileName, icon);
            if (!writeIcon(icon, Paths::join(icons, fileName), encoded))
                return fail(
                    reason,
                    QStringLiteral("cannot write the icon \"%1\" of the link \"%2\" in the orbel \"%3\"")
                        .arg(fileName, link.title(), orbels.at(o)->title()),
                    icons);
        }
    }
    return true;
}

} // namespace

namespace {

bool swapIn(const QString& built, const QString& page, const QString& base, const QString& name,
            QString* reason)
{
    if (!FileTree::exists(page)) {
        if (!FileTree::rename(built, page))
            return fail(reason, QStringLiteral("cannot put the page folder in place"), base);
        return true;
    }
    switch (FileTree::exchange(built, page)) {
    case FileTree::Exchange::Done:
        // The old page now stands at the built folder's name; a removal cut short leaves only a hidden
        // folder that the next save removes, never a broken page.
        FileTree::removeTree(built);
        return true;
    case FileTree::Exchange::Failed:
        return fail(reason, QStringLiteral("cannot put the page folder in place"), base);
    case FileTree::Exchange::Unsupported:
        break;
    }
    const QString old = unusedHiddenPath(base, replaced, name);
    if (old.isNull() || !FileTree::rename(page, old))
        return fail(reason, QStringLiteral("cannot move the old page folder aside"), base);
    if (!FileTree::rename(built, page)) {
        fail(reason, QStringLiteral("cannot put the page folder in place"), base);
        FileTree::rename(old, page);
        return false;
    }
    // Renamed before it is removed: a set-aside copy is only ever restored whole, never half removed.
    const QString doomed = unusedHiddenPath(base, discarded, name);
    FileTree::removeTree(!doomed.isNull() && FileTree::rename(old, doomed) ? doomed : old);
    return true;
}

} // namespace

namespace {

void removeLeftovers(const QString& base, const QString& name)
{
    for (const QString& entry : FileTree::entryNames(base)) {
        const QString path = Paths::join(base, entry);
        // Only folders of this page's own saves: a file or symbolic link of such a name is not ours.
        if ((isHiddenOf(entry, saving, name) || isHiddenOf(entry, replaced, name) ||
             isHiddenOf(entry, discarded, name)) &&
            FileTree::isRealFolder(path))
            FileTree::removeTree(path);
    }
}

} // namespace

void PageFolder::restoreInterruptedSave(const QString& base, const QString& name)
{
    if (base.isNull() || !Paths::isPlainFileName(name) || !FileTree::isFolder(base))
        return;
    const QString page = Paths::join(base, name);
    if (FileTree::exists(page))
        return;
    const QString setAside = newestSetAside(base, name);
    if (!setAside.isNull())
        FileTree::rename(setAside, page);
}
