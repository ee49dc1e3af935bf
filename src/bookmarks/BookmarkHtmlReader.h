#pragma once

#include "bookmarks/Bookmark.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Reads the HTML bookmark file browsers export and import: nested <DL> lists, folders as <H3>, links as
// <A HREF=...>. Such files are seldom well-formed, so the text goes through a forgiving tokenizer (tags,
// attributes quoted or not, character references) and a missing end tag ends an element where the next
// one begins.
namespace BookmarkHtmlReader {

// True when data starts like a bookmark file (its document type, near the start).
bool recognizes(const QByteArray& data);
// The bookmarks in data, rooted in a folder titled by the file's heading; nothing, with a sentence
// in *errorMessage, when they cannot be read.
std::optional<Bookmark> read(const QByteArray& data, QString* errorMessage);

} // namespace BookmarkHtmlReader
