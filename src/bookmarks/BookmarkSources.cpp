/*
 * Lists the bookmark files of browsers on this machine by looking below fixed folders of the home
 * folder. It keeps each profile subfolder there that holds the browser's bookmark file.
 */
#include "bookmarks/BookmarkSources.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Each profile folder of a browser below base that holds the file fileName.
void addProfiles(QList<BookmarkSources::Source>& sources, const QString& browser, const QString& base,
                 const QString& fileName)
{
    const QDir folder(base);
    // Only real subfolders are listed, sorted by name. A base folder that does not exist yields
    // nothing, so a browser that is not installed adds no entries.
    const QStringList profiles = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& profile : profiles) {
        const QString path = folder.filePath(profile + QLatin1Char('/') + fileName);
        // A profile folder without the bookmark file is skipped, as is one where that name belongs
        // to a folder.
        if (QFileInfo(path).isFile())
            sources.append({browser + QStringLiteral(": ") + profile, path});
    }
}

} // namespace

QList<BookmarkSources::Source> BookmarkSources::usualPlaces(const QString& home)
{
    QList<Source> sources;
    const QString places = QStringLiteral("places.sqlite");
    // Entries follow the order of these calls, so a browser's profiles from its two install
    // locations stay next to each other.
    addProfiles(sources, QStringLiteral("Firefox"), home + QStringLiteral("/.mozilla/firefox"), places);
    // Firefox installed as a snap keeps its profiles in the snap's own home.
    addProfiles(sources, QStringLiteral("Firefox"),
                home + QStringLiteral("/snap/firefox/common/.mozilla/firefox"), places);
    const QString bookmarks = QStringLiteral("Bookmarks");
    addProfiles(sources, QStringLiteral("Chromium"), home + QStringLiteral("/.config/chromium"), bookmarks);
    addProfiles(sources, QStringLiteral("Chromium"), home + QStringLiteral("/snap/chromium/common/chromium"),
                bookmarks);
    addProfiles(sources, QStringLiteral("Chrome"), home + QStringLiteral("/.config/google-chrome"),
                bookmarks);
    return sources;
}
