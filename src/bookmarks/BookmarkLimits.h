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
// A bookmark file, compressed or not; for a browser database, the database, its log and its icon
// database together.
constexpr qsizetype largestFileBytes = 512 * 1024 * 1024;
// One value (a title, an address, an icon) read from a browser's database; larger ones make the query
// fail instead of filling memory.
constexpr qsizetype largestDatabaseValueBytes = 4 * 1024 * 1024;
// What the queries on one browser database may take: a real one of 10,000 bookmarks is read in well under
// a second and a few million steps.
constexpr int databaseMilliseconds = 5000;
constexpr qint64 databaseSteps = 500'000'000;
// A JSON bookmark file, or a compressed backup once expanded. A real one of 10,000 bookmarks is a few
// megabytes; the parsed document takes about ten times its text, so this keeps reading under 400 MB.
constexpr qsizetype largestJsonBytes = 32 * 1024 * 1024;
// The pixels of one stored icon, by the size its picture's header gives; a favicon has a few thousand.
constexpr qint64 largestIconPixels = 1024 * 1024;
// The pixels of every stored icon one import decodes together: an icon stored once for many links is
// decoded once, and a file whose icons would take longer than a few seconds to decode gets the default
// icon for the rest.
constexpr qint64 importIconPixelBudget = 64 * 1024 * 1024;

QString tooManyMessage();
QString tooDeepMessage();
QString jsonTooLargeMessage();

} // namespace BookmarkLimits
