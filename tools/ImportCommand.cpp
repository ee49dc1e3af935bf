/*
 * Runs the import command. BookmarkReader parses the browser file, BookmarkImport turns each
 * folder with web links into an orbel, and the result is printed as JSON in the shape build reads.
 * With --icons, writeIcon saves each link's non-default icon as a PNG in the given folder, and the
 * icon's absolute path is added as "iconFile". Import counts go to standard error, so standard
 * output holds only the JSON.
 */
#include "ImportCommand.h"

#include "ToolOutput.h"
#include "bookmarks/BookmarkImport.h"
#include "bookmarks/BookmarkLimits.h"
#include "bookmarks/BookmarkReader.h"
#include "files/FileTree.h"
#include "imaging/ImageOps.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>

namespace {

// Writes icon as a new file in folder, named after name, and gives its absolute path; null, with a
// message, when it cannot be written. Never follows a symbolic link and never replaces anything: a name
// already taken (by an earlier import, or by anything planted there) gives the file a name beside it.
QString writeIcon(const QImage& icon, const QDir& folder, const QString& name)
{
    // Caps how many alternative names are tried before giving up.
    constexpr int attempts = 1000;
    const QByteArray png = ImageOps::pngData(icon);
    if (png.isEmpty()) {
        ToolOutput::printError(QStringLiteral("cannot encode the icon %1").arg(name));
        return {};
    }
    const QFileInfo given(name);
    QString path;
    int error = 0;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // The first try uses name itself; later tries put the attempt number before the suffix, so
        // icon_3.png becomes icon_3-2.png, then icon_3-3.png.
        const QString fileName =
            attempt == 1
                ? name
                : QStringLiteral("%1-%2.%3").arg(given.completeBaseName()).arg(attempt).arg(given.suffix());
        path = QFileInfo(folder.filePath(fileName)).absoluteFilePath();
        if (FileTree::writeNewFile(path, png))
            return path;
        // errno is read at once, before another call can change it. Only an existing file leads on
        // to the next name; any other failure stops the search.
        error = errno;
        if (error != EEXIST)
            break;
    }
    // When every attempt finds its name taken, the message gives the last path tried with the
    // EEXIST text.
    ToolOutput::printError(
        QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    return {};
}

} // namespace

QString importLimits()
{
    return QStringLiteral(
               "a file of at most %1 MiB, expanded when compressed; at most %2 entries,\n"
               "folders nested at most %3 deep; an icon of at most %4 KiB (larger ones are left out)")
        .arg(BookmarkLimits::largestFileBytes / (1024 * 1024))
        .arg(BookmarkLimits::largestEntryCount)
        .arg(BookmarkLimits::deepestNesting)
        .arg(BookmarkLimits::largestIconBytes / 1024);
}

int runImportCommand(const QStringList& args)
{
    QString iconFolder;
    // Only FILE alone or FILE --icons DIR is accepted; --icons anywhere else is wrong usage.
    if (args.size() == 3 && args.at(1) == QLatin1String("--icons")) {
        iconFolder = args.at(2);
    } else if (args.size() != 1) {
        ToolOutput::printError(QStringLiteral("usage: rizava-tool import FILE [--icons DIR]"));
        return 2;
    }
    QString error;
    const std::optional<Bookmark> root = BookmarkReader::read(args.at(0), &error);
    if (!root) {
        ToolOutput::printError(QStringLiteral("%1: %2").arg(args.at(0), error));
        return 2;
    }
    // Checked before importing, so nothing is printed or written when the folder cannot be made.
    if (!iconFolder.isEmpty() && !QDir().mkpath(iconFolder)) {
        ToolOutput::printError(QStringLiteral("cannot make the folder %1").arg(iconFolder));
        return 2;
    }
    int serial = 0;
    BookmarkImport::Summary summary;
    // Each icon name the import asks for takes the next serial: icon_1.png, icon_2.png and so on.
    const OrbelList orbels = BookmarkImport::orbels(
        *root, BookmarkImport::everyFolder(*root),
        [&serial] { return QStringLiteral("icon_%1.png").arg(++serial); }, &summary);
    if (orbels.isEmpty()) {
        ToolOutput::printError(QStringLiteral("%1: no web links found. %2")
                                   .arg(args.at(0), BookmarkImport::summaryText(summary)));
        return 1;
    }
    const QDir icons_dir(iconFolder);
    QJsonArray orbelArray;
    for (const auto& orbel : orbels) {
        QJsonArray links;
        for (const auto& link : *orbel->links()) {
            QJsonObject object{{QStringLiteral("title"), link->title()},
                               {QStringLiteral("url"), link->url()},
                               {QStringLiteral("iconFilename"), link->iconFilename()}};
            // The browser's picture as the import polished it; build polishes what it is given once more.
            const QImage icon = iconFolder.isEmpty() || link->hasDefaultIcon() ? QImage() : link->icon();
            if (!icon.isNull()) {
                const QString path = writeIcon(icon, icons_dir, link->iconFilename());
                // One unwritable icon ends the command with status 2 before any JSON is printed;
                // icons already written stay in the folder.
                if (path.isNull())
                    return 2;
                object.insert(QStringLiteral("iconFile"), path);
            }
            links.append(object);
        }
        orbelArray.append(
            QJsonObject{{QStringLiteral("title"), orbel->title()}, {QStringLiteral("links"), links}});
    }
    // A file with no title of its own names the page after itself: bookmarks.html gives bookmarks.
    const QString title = root->title.isEmpty() ? QFileInfo(args.at(0)).completeBaseName() : root->title;
    const QJsonObject page{{QStringLiteral("title"), title}, {QStringLiteral("orbels"), orbelArray}};
    ToolOutput::printError(BookmarkImport::summaryText(summary));
    return ToolOutput::printOut(QString::fromUtf8(QJsonDocument(page).toJson())) ? 0 : 1;
}
