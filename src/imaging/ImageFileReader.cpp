#include "imaging/ImageFileReader.h"

#include "files/FileTree.h"
#include "imaging/IconDirectory.h"
#include "imaging/ImageOps.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// The scales a JPEG decoder applies while it decodes (1/8, 1/4, 1/2), smallest picture first.
constexpr int jpegScaleDenominators[] = {8, 4, 2};

QImage failure(QString* errorMessage, const QString& message)
{
    if (errorMessage != nullptr)
        *errorMessage = message;
    return {};
}

qint64 area(const QSize& size)
{
    return static_cast<qint64>(size.width()) * size.height();
}

// Moves the reader to its largest image; the first one when they are all the same size or the format
// does not say.
void jumpToLargest(QImageReader& reader)
{
    const int count = reader.imageCount();
    if (count <= 1)
        return;
    int largest = 0;
    qint64 largestArea = -1;
    for (int index = 0; index < count; ++index) {
        if (!reader.jumpToImage(index))
            break;
        const qint64 current = area(reader.size());
        if (current > largestArea) {
            largest = index;
            largestArea = current;
        }
    }
    reader.jumpToImage(largest);
}

QSize reducedSize(const QSize& size, int minimumSide)
{
    for (int denominator : jpegScaleDenominators) {
        // The decoder's own rounding (up), so that no extra scaling pass follows the decoding.
        const QSize reduced((size.width() + denominator - 1) / denominator,
                            (size.height() + denominator - 1) / denominator);
        if (std::min(reduced.width(), reduced.height()) >= minimumSide)
            return reduced;
    }
    return size;
}

QSize fittedSize(const QSize& size, int maximumSide)
{
    if (size.width() <= maximumSide && size.height() <= maximumSide)
        return size;
    return size.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

bool exceedsAllocationLimit(const QSize& size)
{
    const int limitMegabytes = QImageReader::allocationLimit();
    if (limitMegabytes <= 0)
        return false;
    // Every format is decoded to at most 4 bytes a pixel on its way to us.
    return area(size) * 4 > static_cast<qint64>(limitMegabytes) * 1024 * 1024;
}

// The format of the common image files, told by their first bytes. Naming it to the reader spares the
// reader its own guess, which loads every installed image plugin (and the libraries behind them) to ask
// each whether it knows the data: most of the time a short command spends. Empty for anything else,
// which the plugins are asked about as before.
QByteArray formatOf(QIODevice& device)
{
    const QByteArray start = device.peek(12);
    if (start.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (start.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (start.startsWith("GIF87a") || start.startsWith("GIF89a"))
        return "gif";
    if (start.startsWith(QByteArrayView("\0\0\1\0", 4)))
        return "ico";
    if (start.startsWith("BM"))
        return "bmp";
    if (start.startsWith("RIFF") && start.mid(8, 4) == "WEBP")
        return "webp";
    return {};
}

// An SVG file, told by its first kilobyte: XML (or a comment) that opens an <svg> element.
bool looksLikeSvg(QIODevice& device)
{
    const QByteArray start = device.peek(1024).trimmed().toLower();
    return (start.startsWith("<?xml") || start.startsWith("<svg") || start.startsWith("<!--")) &&
           start.contains("<svg");
}

// The SVG drawing in data on a transparent square of side, or a null image when it cannot be drawn.
QImage drawSvg(const QByteArray& data, int side)
{
    QSvgRenderer renderer(data);
    if (!renderer.isValid())
        return {};
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The side a drawing is drawn at: the largest a link icon keeps, or less when the caller asks for less.
int svgSide(int maximumSide)
{
    return maximumSide > 0 ? std::min(maximumSide, ImageOps::largestLinkIconSide)
                           : ImageOps::largestLinkIconSide;
}

// Readies the reader for the device's data and says whether it can read it. The format the content
// shows is named to the reader, which then asks only that format's reader; anything else, and data a
// named format's reader turns down after all, is left to the reader's own guess, as it always was.
bool prepare(QImageReader& reader)
{
    QIODevice& device = *reader.device();
    const qint64 start = device.pos();
    const QByteArray format = formatOf(device);
    if (!format.isEmpty()) {
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
        if (reader.canRead())
            return true;
        device.seek(start);
    }
    reader.setFormat({});
    reader.setAutoDetectImageFormat(true);
    reader.setDecideFormatFromContent(true);
    // Drops the reader of the format named before.
    reader.setDevice(&device);
    return reader.canRead();
}

QImage decodeImage(QImageReader& reader, const QString& name, QString* errorMessage, int minimumSide,
                   int maximumSide)
{
    if (!prepare(reader))
        return failure(
            errorMessage,
            QStringLiteral("%1 is not an image that can be read: %2").arg(name, reader.errorString()));
    jumpToLargest(reader);
    const QSize size = reader.size();
    QSize decoded = size;
    if (minimumSide > 0 && size.isValid() && reader.format() == "jpeg")
        decoded = reducedSize(size, minimumSide);
    // Checked before fitting: a JPEG decoder really skips the pixels it reduces away, but other formats
    // still inflate every pixel on the way to a smaller picture, and that work stays bounded too.
    const bool tooLarge = decoded.isValid() && exceedsAllocationLimit(decoded);
    if (maximumSide > 0 && decoded.isValid())
        decoded = fittedSize(decoded, maximumSide);
    if (decoded != size)
        reader.setScaledSize(decoded);
    if (tooLarge)
        return failure(errorMessage,
                       QStringLiteral("%1 is too large to read: %2 × %3 pixels is more than the %4 MB an "
                                      "image may take")
                           .arg(name)
                           .arg(size.width())
                           .arg(size.height())
                           .arg(QImageReader::allocationLimit()));
    QImage image = reader.read();
    if (image.isNull())
        return failure(errorMessage,
                       QStringLiteral("%1 could not be read: %2").arg(name, reader.errorString()));
    return image;
}

qint64 pixelLimit()
{
    const int limitMegabytes = QImageReader::allocationLimit();
    return limitMegabytes <= 0 ? std::numeric_limits<qint64>::max()
                               : static_cast<qint64>(limitMegabytes) * 1024 * 1024 / 4;
}

// Decodes the largest picture of the icon file in data that fits maxPixels, by its real size; no other
// picture is decoded, nor one that is too large. When a chosen picture turns out damaged, the next
// smaller is tried, a few at most.
QImage decodeIcon(const QByteArray& data, const QString& name, QString* errorMessage, int minimumSide,
                  int maximumSide, qint64 maxPixels)
{
    const QList<IconDirectory::Entry> entries = IconDirectory::entries(data);
    if (entries.isEmpty())
        return failure(errorMessage, QStringLiteral("%1 is not an image that can be read: the icon file "
                                                    "holds no picture")
                                         .arg(name));
    constexpr int attempts = 3;
    int tried = 0;
    QString why;
    for (const IconDirectory::Entry& entry : entries) {
        if (area(entry.size) > maxPixels)
            continue;
        QBuffer buffer;
        buffer.setData(IconDirectory::entryFile(data, entry));
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        QImage image = decodeImage(reader, name, &why, minimumSide, maximumSide);
        if (!image.isNull())
            return image;
        if (++tried == attempts)
            break;
    }
    if (tried == 0)
        return failure(errorMessage,
                       QStringLiteral("%1 is too large to read: its smallest picture, %2 × %3 pixels, is "
                                      "more than an image may take")
                           .arg(name)
                           .arg(entries.last().size.width())
                           .arg(entries.last().size.height()));
    return failure(errorMessage, why);
}

// The whole of a file that is read at once, or nothing when it is larger than any image it may hold: no
// real icon file or drawing comes near the size of the largest picture allowed.
std::optional<QByteArray> wholeFile(QIODevice& device, qint64 maxPixels)
{
    const qint64 largestFile = std::min<qint64>(maxPixels, pixelLimit()) * 4;
    QByteArray data = device.read(largestFile + 1);
    if (data.size() > largestFile)
        return std::nullopt;
    return data;
}

QImage decode(QIODevice& device, const QString& name, QString* errorMessage, int minimumSide, int maximumSide,
              qint64 maxPixels)
{
    if (formatOf(device) == "ico") {
        // The icon file is read whole to see every picture's real header.
        const std::optional<QByteArray> data = wholeFile(device, maxPixels);
        if (!data)
            return failure(errorMessage, QStringLiteral("%1 is too large to read: the icon file is larger "
                                                        "than an image may take")
                                             .arg(name));
        return decodeIcon(*data, name, errorMessage, minimumSide, maximumSide,
                          std::min(maxPixels, pixelLimit()));
    }
    if (looksLikeSvg(device)) {
        const std::optional<QByteArray> data = wholeFile(device, maxPixels);
        if (!data)
            return failure(errorMessage, QStringLiteral("%1 is too large to read: the SVG file is larger "
                                                        "than an image may take")
                                             .arg(name));
        const QImage drawn = drawSvg(*data, svgSide(maximumSide));
        if (drawn.isNull())
            return failure(errorMessage,
                           QStringLiteral("%1 is not an image that can be read: its SVG drawing is not valid")
                               .arg(name));
        return drawn;
    }
    QImageReader reader(&device);
    return decodeImage(reader, name, errorMessage, minimumSide, maximumSide);
}

QImage readFile(const QString& path, FileTree::LastLink lastLink, QString* errorMessage, int minimumSide,
                int maximumSide)
{
    const QString name = QFileInfo(path).fileName();
    QFile file;
    if (!FileTree::openRegularFile(path, lastLink).moveInto(file)) {
        const int error = errno;
        const QString why = error == EINVAL || error == ELOOP ? QStringLiteral("not a regular file")
                                                              : QString::fromLocal8Bit(std::strerror(error));
        return failure(errorMessage, QStringLiteral("%1 cannot be opened: %2").arg(name, why));
    }
    return decode(file, name, errorMessage, minimumSide, maximumSide, pixelLimit());
}

} // namespace

QImage ImageFileReader::read(const QString& path, QString* errorMessage, int minimumSide, int maximumSide)
{
    return readFile(path, FileTree::LastLink::Refused, errorMessage, minimumSide, maximumSide);
}

QImage ImageFileReader::readChosen(const QString& path, QString* errorMessage)
{
    return readFile(path, FileTree::LastLink::Followed, errorMessage, 0, 0);
}

QImage ImageFileReader::readData(const QByteArray& data, QString* errorMessage)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return decode(buffer, QStringLiteral("The image data"), errorMessage, 0, 0, pixelLimit());
}

QImage ImageFileReader::readLargestData(const QByteArray& data, qint64 maxPixels)
{
    if (IconDirectory::recognizes(data))
        return decodeIcon(data, QString(), nullptr, 0, 0, std::min(maxPixels, pixelLimit()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    if (looksLikeSvg(buffer))
        return readScalableData(data);
    QImageReader reader(&buffer);
    prepare(reader);
    QImage largest;
    const int count = std::max(reader.imageCount(), 1);
    for (int index = 0; index < count; ++index) {
        // Only formats that hold several images side by side can jump; an animation stops at its first
        // frame.
        if (index > 0 && !reader.jumpToImage(index))
            break;
        const QSize declared = reader.size();
        if (declared.isValid() && area(declared) > maxPixels)
            continue;
        const QImage image = reader.read();
        if (!image.isNull() && area(image.size()) <= maxPixels && area(image.size()) > area(largest.size()))
            largest = image;
    }
    return largest;
}

QImage ImageFileReader::readScalableData(const QByteArray& data)
{
    return drawSvg(data, ImageOps::largestLinkIconSide);
}
