#include "imaging/ImageOps.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// The one rule for canvases with a fraction of a point: each side is rounded to the nearest whole pixel
// (halves away from zero), and a side above zero keeps at least one pixel so that a very flat picture
// does not vanish.
int wholePixels(qreal points)
{
    if (!(points > 0))
        return 0;
    return std::max(1, qRound(points));
}

QSize canvasSize(const QSizeF& size)
{
    return {wholePixels(size.width()), wholePixels(size.height())};
}

// Laying anything on an opaque colour gives opaque pixels, so such a canvas needs no alpha channel; this
// keeps the pipeline's results opaque images and lets the PNG encoder write them without alpha.
QImage::Format canvasFormat(bool opaque)
{
    return opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
}

QImage transparentCanvas(const QSize& size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// The formats the raster painter and the smooth scaler handle directly; anything else (indexed, grey,
// 16 bits a sample) is converted once here rather than on every draw.
QImage drawable(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return image.convertToFormat(canvasFormat(!image.hasAlphaChannel()));
    }
}

bool isWhole(float value)
{
    return value == std::trunc(value);
}

// The rounded average of two premultiplied pixels, each of the four bytes on its own.
quint32 average(quint32 a, quint32 b)
{
    return (a | b) - (((a ^ b) & 0xfefefefeu) >> 1);
}

// The side × side window whose top-left pixel is origin + step / 2: every pixel the average of the source
// pixels at p and p + step. Format_RGB32 or Format_ARGB32_Premultiplied only; the caller keeps
// origin + (side, side) + step inside the image.
QImage halfPixelWindow(const QImage& source, const QPoint& origin, int side, const QPoint& step)
{
    QImage window(side, side, source.format());
    if (window.isNull())
        return {};
    for (int y = 0; y < side; ++y) {
        const auto* first =
            reinterpret_cast<const quint32*>(source.constScanLine(origin.y() + y)) + origin.x();
        const auto* second =
            reinterpret_cast<const quint32*>(source.constScanLine(origin.y() + y + step.y())) + origin.x() +
            step.x();
        auto* out = reinterpret_cast<quint32*>(window.scanLine(y));
        for (int x = 0; x < side; ++x)
            out[x] = average(first[x], second[x]);
    }
    return window;
}

// The centred square of the image, cut at whole pixels so that no pixel is ever a blend of two: an odd
// difference leaves the extra column on the right and the extra row at the bottom.
QImage wholePixelSquare(const QImage& image)
{
    const int side = std::min(image.width(), image.height());
    return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

// The relative luminance of an sRGB colour, from 0 for black to 1 for white.
double luminance(const QColor& color)
{
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    const auto channel = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// The most common colour among the pixels at least half opaque, near colours counted together; an
// invalid colour when there is none.
QColor dominantColor(const QImage& image)
{
    struct Bucket
    {
        qint64 count = 0;
        qint64 red = 0;
        qint64 green = 0;
        qint64 blue = 0;
    };
    // 16 levels a channel: the shades of one colour that anti-aliasing and compression leave count as
    // that colour.
    std::vector<Bucket> buckets(16 * 16 * 16);
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb pixel = row[x];
            if (qAlpha(pixel) < 128)
                continue;
            Bucket& bucket =
                buckets[((qRed(pixel) >> 4) << 8) | ((qGreen(pixel) >> 4) << 4) | (qBlue(pixel) >> 4)];
            ++bucket.count;
            bucket.red += qRed(pixel);
            bucket.green += qGreen(pixel);
            bucket.blue += qBlue(pixel);
        }
    }
    // The first of equally common colours: the same picture always gives the same tile.
    const auto most = std::max_element(buckets.begin(), buckets.end(),
                                       [](const Bucket& a, const Bucket& b) { return a.count < b.count; });
    if (most->count == 0)
        return {};
    const auto average = [&](qint64 sum) { return static_cast<int>((sum + most->count / 2) / most->count); };
    return QColor(average(most->red), average(most->green), average(most->blue));
}

// A picture's square of side pixels fits inside the disc cut from a tile of tileSide when its diagonal
// does.
bool fitsDisc(int side, int tileSide)
{
    return side * std::sqrt(2.0) <= tileSide;
}

// Every source pixel laid on background as a block of factor × factor pixels at offset. source is
// Format_ARGB32; canvas is Format_RGB32 and large enough.
void drawBlocks(QImage& canvas, const QImage& source, const QColor& background, int factor, int offset)
{
    const auto over = [](int channel, int under, int alpha) {
        return (channel * alpha + under * (255 - alpha) + 127) / 255;
    };
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int repeat = 0; repeat < factor; ++repeat) {
            auto* out = reinterpret_cast<QRgb*>(canvas.scanLine(offset + y * factor + repeat)) + offset;
            for (int x = 0; x < source.width(); ++x) {
                const int alpha = qAlpha(in[x]);
                const QRgb laid = qRgb(over(qRed(in[x]), background.red(), alpha),
                                       over(qGreen(in[x]), background.green(), alpha),
                                       over(qBlue(in[x]), background.blue(), alpha));
                std::fill_n(out + x * factor, factor, laid);
            }
        }
    }
}

} // namespace

QByteArray ImageOps::pngData(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(image))
        return {};
    return png;
}

bool ImageOps::saveImage(const QImage& image, const QString& path)
{
    const QByteArray png = pngData(image);
    if (png.isEmpty())
        return false;
    // Written beside the target and renamed over it, so a failed write never leaves a broken file. No sync
    // of its own: a page folder is synced once as a whole before it is put in place, which is far cheaper
    // than one sync per icon.
    // A short name of its own, not the target's name plus a suffix: a target name near the length
    // limit must still be writable.
    QTemporaryFile file(QFileInfo(path).path() + QStringLiteral("/.rizava-icon-XXXXXX"));
    if (!file.open() || file.write(png) != png.size() || !file.flush())
        return false;
    file.close();
    // A temporary file is private to its owner; an icon is for whoever shows the page.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
                            QFile::encodeName(path).toStdString(), error);
    if (error)
        return false;
    file.setAutoRemove(false);
    return true;
}

QImage ImageOps::toGreyScale(const QImage& image)
{
    if (image.isNull())
        return {};
    // Whatever the source's depth, its colour is read as 8-bit red, green and blue, unpremultiplied, one
    // row at a time: nothing outside a row's pixels is ever read.
    const QImage source = image.convertToFormat(QImage::Format_RGBA8888);
    QImage grey(source.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return {};
    for (int y = 0; y < source.height(); ++y) {
        const uchar* in = source.constScanLine(y);
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const uchar* pixel = in + x * 4;
            out[x] = static_cast<uchar>((pixel[0] + pixel[1] + pixel[2]) / 3);
        }
    }
    return grey;
}

QImage ImageOps::flip(const QImage& image, int direction)
{
    if (image.isNull())
        return {};
    const qreal w = image.width();
    const qreal h = image.height();
    QImage canvas = transparentCanvas(QSize(image.height(), image.width()));
    if (canvas.isNull())
        return {};
    QPainter painter(&canvas);
    painter.translate(h / 2, w / 2);
    // Quarter turns are exact in QTransform, and direction % 4 keeps the angle finite for any direction.
    painter.rotate((direction % 4) * 90.0);
    painter.translate(-w / 2, -h / 2);
    painter.drawImage(QPointF(0, 0), image);
    return canvas;
}

QImage ImageOps::resize(const QImage& image, const QSizeF& size)
{
    if (image.isNull())
        return {};
    const float w = static_cast<float>(image.width());
    const float h = static_cast<float>(image.height());
    const float kx = static_cast<float>(size.width()) / w;
    const float ky = static_cast<float>(size.height()) / h;
    const double k = std::min(static_cast<double>(kx), static_cast<double>(ky));
    const QSizeF scaled(static_cast<float>(w * k), static_cast<float>(h * k));
    const QSize pixels = canvasSize(scaled);
    if (pixels.isEmpty())
        return {};
    // The whole image into the whole canvas: the smooth scaler averages every source pixel when it
    // shrinks (no aliasing on a photo) and interpolates when it enlarges.
    return drawable(image).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ImageOps::expandImage(const QImage& image, const QSizeF& size, const QColor& fillColor)
{
    if (image.isNull())
        return {};
    const QSize pixels = canvasSize(size);
    if (pixels.isEmpty())
        return {};
    QImage canvas(pixels, canvasFormat(fillColor.alpha() == 255));
    if (canvas.isNull())
        return {};
    canvas.fill(fillColor);
    const float x =
        std::trunc((static_cast<float>(pixels.width()) - static_cast<float>(image.width())) * 0.5f);
    const float y =
        std::trunc((static_cast<float>(pixels.height()) - static_cast<float>(image.height())) * 0.5f);
    // y is measured from the bottom: in rows from the top the image starts above it by its own height.
    const qreal top = pixels.height() - y - image.height();
    QPainter painter(&canvas);
    painter.drawImage(QPointF(x, top), image);
    return canvas;
}

QImage ImageOps::replaceTransparencyInImage(const QImage& image, const QColor& color)
{
    if (image.isNull())
        return {};
    if (!image.hasAlphaChannel())
        return image;
    QImage canvas(image.size(), canvasFormat(color.alpha() == 255));
    if (canvas.isNull())
        return {};
    canvas.fill(color);
    QPainter painter(&canvas);
    painter.drawImage(QPointF(0, 0), image);
    return canvas;
}

QImage ImageOps::squareCrop(const QImage& image)
{
    if (image.isNull())
        return {};
    const float w = static_cast<float>(image.width());
    const float h = static_cast<float>(image.height());
    const int side = static_cast<int>(h > w ? w : h);
    const float x0 = (w - static_cast<float>(side)) * 0.5f;
    const float y0 = (h - static_cast<float>(side)) * 0.5f;
    const float top = h - y0 - static_cast<float>(side);
    if (isWhole(x0) && isWhole(top))
        return image.copy(static_cast<int>(x0), static_cast<int>(top), side, side);
    // An odd difference puts the window at half a pixel (on one axis only: the other difference is 0).
    // The painter would round such a window to whole pixels, so it is sampled here: halfway between two
    // pixels, interpolation gives their average.
    return halfPixelWindow(drawable(image), QPoint(static_cast<int>(x0), static_cast<int>(top)), side,
                           isWhole(x0) ? QPoint(0, 1) : QPoint(1, 0));
}

void ImageOps::addDiscPath(QPainterPath& path, const QRectF& rect)
{
    path = QPainterPath();
    path.addEllipse(rect);
}

QPainterPath ImageOps::discPath(const QRectF& rect)
{
    QPainterPath path;
    addDiscPath(path, rect);
    return path;
}

QImage ImageOps::createCircularImage(const QImage& image, int borderThickness, const QColor& borderColor,
                                     float zoomMultiplier)
{
    if (image.isNull() || !(zoomMultiplier > 0.0f && zoomMultiplier <= 1.0f))
        return {};
    const float w = static_cast<float>(image.width());
    const float h = static_cast<float>(image.height());
    const int shorter = static_cast<int>(h > w ? w : h);
    const int diameter = static_cast<int>(static_cast<float>(shorter) * zoomMultiplier);
    QImage canvas = transparentCanvas(image.size());
    if (canvas.isNull())
        return {};
    // A disc of no size shows nothing, picture or ring.
    if (diameter == 0)
        return canvas;
    const float d = static_cast<float>(diameter);
    const float ox = (w - d) * 0.5f;
    const float oy = (h - d) * 0.5f;
    const QRectF disc(ox, h - oy - d, d, d);
    const QPainterPath outline = discPath(disc);

    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipPath(outline);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(disc, image);
    if (borderThickness > 0) {
        // Stroked while the disc still clips: only the inner half of the line shows.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.strokePath(outline, QPen(borderColor.toRgb(), borderThickness));
    }
    return canvas;
}

QColor ImageOps::linkIconTileColor(const QImage& image)
{
    constexpr double leastContrast = 3.0;
    const QColor dominant = dominantColor(image);
    if (!dominant.isValid())
        return Qt::white;
    // Every colour has a contrast of at least 4.5:1 with white or with black, so one of them is reached.
    const QColor toward =
        contrastRatio(dominant, Qt::white) >= leastContrast ? QColor(Qt::white) : QColor(Qt::black);
    // The luminance of the mix only grows apart from the dominant colour's as the share grows.
    double enough = 1.0;
    double tooLittle = 0.0;
    for (int step = 0; step < 16; ++step) {
        const double share = (enough + tooLittle) / 2;
        if (contrastRatio(mixed(dominant, toward, share), dominant) >= leastContrast)
            enough = share;
        else
            tooLittle = share;
    }
    return mixed(dominant, toward, enough);
}

QImage ImageOps::linkIconTile(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage square = wholePixelSquare(image).convertToFormat(QImage::Format_ARGB32);
    const int side = square.width();
    const int factor = fitsDisc(3 * side, smallestLinkIconSide) ? 3 : 2;
    const int picture = factor * side;
    int tileSide = std::max(smallestLinkIconSide, static_cast<int>(std::ceil(picture * std::sqrt(2.0))));
    // An even margin on both sides: the picture sits exactly in the middle.
    tileSide += (tileSide - picture) % 2;
    QImage tile(tileSide, tileSide, QImage::Format_RGB32);
    if (tile.isNull())
        return {};
    const QColor background = linkIconTileColor(square);
    tile.fill(background);
    drawBlocks(tile, square, background, factor, (tileSide - picture) / 2);
    return tile;
}

QImage ImageOps::polishLinkIcon(const QImage& image)
{
    constexpr int lower = smallestLinkIconSide;
    constexpr int upper = largestLinkIconSide;
    constexpr double largestEnlargement = 1.5;
    if (image.isNull())
        return {};
    if (std::min(image.width(), image.height()) < sharpLinkIconSide)
        return linkIconTile(image);
    const QImage square = squareCrop(replaceTransparencyInImage(image, Qt::white));
    const int w = square.width();
    const int h = square.height();
    if (w >= lower && w <= upper)
        return square;
    if (w > upper)
        return resize(square, QSizeF(upper, upper));
    const float f = static_cast<float>(lower) / static_cast<float>(std::max(w, h));
    const double limited = std::min(static_cast<double>(f), largestEnlargement);
    const QSizeF enlarged(static_cast<float>(w * limited), static_cast<float>(h * limited));
    return expandImage(resize(square, enlarged), QSizeF(lower, lower), Qt::white);
}
