#pragma once

#include "bookmarks/Bookmark.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Reads the JSON bookmark files of browsers: Chromium's and Chrome's "Bookmarks" file (its "roots") and
// Firefox's backups, plain or compressed (a "mozLz40" header, the expanded size and one LZ4 block).
namespace BookmarkJsonReader {

// True when data starts with the header of a compressed backup.
bool isCompressed(const QByteArray& data);
// The JSON text inside a compressed backup; a null array, with a sentence in *errorMessage, when the
// block is damaged or expands to another size than the header gives.
QByteArray expand(const QByteArray& data, QString* errorMessage);

// The bookmarks in JSON text of either browser, rooted in an untitled folder; nothing, with a sentence
// in *errorMessage, when the text is not JSON or not bookmarks.
std::optional<Bookmark> read(const QByteArray& json, QString* errorMessage);

} // namespace BookmarkJsonReader
