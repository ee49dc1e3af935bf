#pragma once

#include <QString>
#include <QtGlobal>

// Bounds every bookmark reader keeps, so that a huge or hostile file costs bounded time and memory.
namespace BookmarkLimits {

// Entries of all kinds in one file: well beyond any real collection, and at about 2.5 KB each while
// read and imported, still well within a desktop's memory.
constexpr qsizetype largestEntryCount = 250000;
// Folders inside folders.
constexpr int deepestNesting = 100;
// The bytes of one stored icon; a favicon is a few kilobytes, a larger one is left out.
constexpr qsizetype largestIconBytes = 1024 * 1024;
// A bookmark file, compressed or not, and a compressed backup once expanded.
constexpr qsizetype largestFileBytes = 512 * 1024 * 1024;

QString tooManyMessage();
QString tooDeepMessage();

} // namespace BookmarkLimits
