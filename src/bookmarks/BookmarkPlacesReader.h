#pragma once

#include "bookmarks/Bookmark.h"

#include <QString>
#include <functional>
#include <optional>

// Reads Firefox's bookmark database ("places.sqlite") and, when "favicons.sqlite" lies beside it, each
// link's largest stored icon. The browser keeps its database locked while it runs, so both files (and
// their write-ahead logs) are copied to a temporary folder and read from there, never touched in place.
namespace BookmarkPlacesReader {

// True when data starts with the header of an SQLite database.
bool recognizes(const QByteArray& data);
// The bookmarks of the database at path, rooted in an untitled folder holding the browser's own
// folders (menu, toolbar, other, mobile); nothing, with a sentence in *errorMessage, when the database
// cannot be copied or read or is not a bookmark database. When stopRequested is given and answers true,
// copying and reading stop soon after and nothing is returned.
std::optional<Bookmark> read(const QString& path, QString* errorMessage,
                             const std::function<bool()>& stopRequested = {});
// The bookmarks of the database whose file's bytes are database, read in memory by the same rules, without
// icons.
std::optional<Bookmark> readDatabase(const QByteArray& database, QString* errorMessage);

} // namespace BookmarkPlacesReader
