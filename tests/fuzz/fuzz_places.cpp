// Reads arbitrary bytes as a browser's bookmark database, held in memory: whatever schema or damage the
// bytes hold, the reading ends within its budget, and what is accepted keeps the readers' bounds.
#include "bookmarks/BookmarkLimits.h"
#include "bookmarks/BookmarkPlacesReader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Qt's SQL drivers are plugins, found through an application object.
    static int argc = 1;
    static char name[] = "fuzz_places";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<Bookmark> root = BookmarkPlacesReader::readDatabase(bytes, &error);
    if (root ? root->descendantCount() > BookmarkLimits::largestEntryCount : error.isEmpty())
        std::abort();
    return 0;
}
