#pragma once

#include "bookmarks/Bookmark.h"

#include <QString>
#include <optional>

// Reads a browser's bookmarks from a file of any format Rizava knows, telling the format by the file's
// content alone: the HTML bookmark file, Chromium's and Chrome's "Bookmarks" file, Firefox's backups
// (plain or compressed) and Firefox's "places.sqlite".
namespace BookmarkReader {

// The bookmarks in the file at path, rooted in a folder; nothing, with a sentence for the user in
// *errorMessage, when the file cannot be read, is of no known format or is damaged.
std::optional<Bookmark> read(const QString& path, QString* errorMessage);

} // namespace BookmarkReader
