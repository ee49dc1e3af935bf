// Reads arbitrary bytes as an icon file's directory, then as a site's icon: every picture found must lie
// within the file and be told by its own header, and no picture larger than the limit is decoded.
#include "imaging/IconDirectory.h"
#include "imaging/ImageFileReader.h"

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const IconDirectory::Entry& entry : IconDirectory::entries(bytes)) {
        if (entry.offset < 6 || entry.length <= 0 || entry.offset + entry.length > bytes.size() ||
            !entry.size.isValid())
            std::abort();
        if (IconDirectory::entryFile(bytes, entry).isEmpty())
            std::abort();
    }
    constexpr qint64 maxPixels = 256 * 256;
    const QImage image = ImageFileReader::readLargestData(bytes, maxPixels);
    if (qint64(image.width()) * image.height() > maxPixels)
        std::abort();
    return 0;
}
