// Reads arbitrary bytes as every bookmark file format told by content: the HTML bookmark file, the JSON
// of either browser, and a compressed backup. Whatever is accepted must have kept the readers' bounds.
#include "bookmarks/BookmarkHtmlReader.h"
#include "bookmarks/BookmarkJsonReader.h"
#include "bookmarks/BookmarkLimits.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

int depth(const Bookmark& folder)
{
    int deepest = 0;
    for (const Bookmark& entry : folder.children)
        deepest = std::max(deepest, entry.kind == Bookmark::Kind::Folder ? depth(entry) + 1 : 0);
    return deepest;
}

void check(const std::optional<Bookmark>& root)
{
    if (!root)
        return;
    if (root->descendantCount() > BookmarkLimits::largestEntryCount ||
        depth(*root) > BookmarkLimits::deepestNesting + 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    check(BookmarkHtmlReader::read(bytes, &error));
    check(BookmarkJsonReader::read(bytes, &error));
    const QByteArray expanded = BookmarkJsonReader::expand(bytes, &error);
    if (!expanded.isNull())
        check(BookmarkJsonReader::read(expanded, &error));
    return 0;
}
