#pragma once

#include "bookmarks/Bookmark.h"

#include <QString>
#include <functional>
#include <optional>

// Reads a browser's bookmarks from a file of any format Rizava knows, telling the format by the file's
// content alone: the HTML bookmark file, Chromium's and Chrome's "Bookmarks" file, Firefox's backups
// (plain or compressed) and Firefox's "places.sqlite".
namespace BookmarkReader {

// The bookmarks in the file at path, rooted in a folder; nothing, with a sentence for the user in
// *errorMessage, when the file cannot be read, is of no known format or is damaged. stopRequested, when
// given, is asked between the steps of the reading and while a file is read or copied; once it answers
// true the reading ends soon after with nothing.
std::optional<Bookmark> read(const QString& path, QString* errorMessage,
                             const std::function<bool()>& stopRequested = {});

} // namespace BookmarkReader
