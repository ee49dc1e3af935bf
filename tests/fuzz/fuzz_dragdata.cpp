// Reads arbitrary bytes as the data of a drag: as a URI list, as a browser's address-and-title format
// and as the old single-address format, one at a time and all at once. Whatever address comes out must
// be absolute and valid, and a URI list gives only valid addresses.
#include "views/LinkTableView.h"
#include "views/UriList.h"

#include <QByteArray>
#include <QMimeData>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void checkAddress(const QUrl& url)
{
    if (!url.isEmpty() && (!url.isValid() || url.isRelative())) {
        std::fputs("a drag gave an address that is not absolute and valid\n", stderr);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QUrl& url : UriList::parse(bytes)) {
        if (!url.isValid()) {
            std::fputs("a URI list gave an invalid address\n", stderr);
            std::abort();
        }
    }
    QMimeData all;
    for (const QString& type : LinkTableView::urlMimeTypes) {
        QMimeData one;
        one.setData(type, bytes);
        checkAddress(LinkTableView::urlFromMimeData(one));
        all.setData(type, bytes);
    }
    checkAddress(LinkTableView::urlFromMimeData(all));
    return 0;
}
