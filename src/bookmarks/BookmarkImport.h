#pragma once

#include "bookmarks/Bookmark.h"
#include "model/Orbel.h"

#include <QSet>
#include <QString>
#include <functional>

// Turns chosen folders of a bookmark tree into orbels: each folder one orbel named by its path below the
// browser's own folders ("Work/Tools"), holding the folder's own web links in order. Separators and
// entries that are no web address (bookmarklets, the browser's internal queries) are left out and
// counted.
class BookmarkImport
{
public:
    struct Summary
    {
        int orbels = 0;
        int links = 0;
        int linksWithIcons = 0;
        // Links whose icon was fetched from their site after the import.
        int linksWithFetchedIcons = 0;
        int separators = 0;
        int notWeb = 0;
        // Chosen folders without a single web link or folder inside, which make no orbel.
        int emptyFolders = 0;
        // Links whose stored icon was not decoded because the import's icons had taken their budget.
        int iconsNotRead = 0;
    };

    // Told, before each link of the chosen folders (its stored icon decoded then) and once all are done,
    // how many are done and how many there are; answers false to stop the import.
    using Progress = std::function<bool(int done, int total)>;

    BookmarkImport() = delete;

    // True for an address a page can link to: http or https with a host.
    static bool isWebAddress(const QString& url);

    // root and every folder below it: all of them chosen.
    static QSet<const Bookmark*> everyFolder(const Bookmark& root);

    // The orbel name of a folder reached from the root through ancestors (root excluded, folder last).
    static QString folderPath(const QList<const Bookmark*>& path);

    // The orbels for the chosen folders below root, in the tree's order. Each link's icon is the one the
    // browser stored, read and polished like any other link icon, or the default icon; every link gets a
    // name from nextIconFilename. Stored icons are bounded one by one and all together
    // (BookmarkLimits), and an icon stored once is decoded once. When progress answers false, the import
    // stops at once and gives no orbel at all.
    static OrbelList orbels(const Bookmark& root, const QSet<const Bookmark*>& chosen,
                            const std::function<QString()>& nextIconFilename, Summary* summary,
                            const Progress& progress = {});

    // One sentence for the user on what an import brought and left out.
    static QString summaryText(const Summary& summary);
};
