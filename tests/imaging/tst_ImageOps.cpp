/*
 * Tests the ImageOps helpers under Qt Test: grey conversion, quarter turns, aspect-keeping
 * resizing, centred canvas expansion, filling in transparency, square cropping, circular masks
 * with a ring, link-icon polishing with its tile colour, and PNG saving. Helpers in the anonymous
 * namespace build small synthetic pictures whose pixels show where they came from. They also
 * compare colours channel by channel within a tolerance. Each slot with a _data twin runs once per
 * row of that table and fetches the row's columns by name. Most cases also check that a null image
 * gives a null result.
 */
#include "imaging/ImageOps.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <cmath>
#include <limits>

namespace {

const QRgb red = qRgb(255, 0, 0);
const QRgb green = qRgb(0, 255, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb yellow = qRgb(255, 255, 0);
const QRgb white = qRgb(255, 255, 255);

// The default format is premultiplied, so a translucent colour is stored already multiplied by its
// alpha; callers that want plain ARGB storage pass QImage::Format_ARGB32. QColor::fromRgba keeps
// the alpha channel of the QRgb, which the plain QColor(QRgb) constructor would ignore.
QImage filled(int w, int h, QRgb colour, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(w, h, format);
    image.fill(QColor::fromRgba(colour));
    return image;
}

// Every pixel a different colour: red counts columns, green counts rows.
QImage numbered(int w, int h)
{
    // RGB32 keeps every pixel opaque, and blue is fixed at 128 so grey levels are easy to predict,
    // e.g. pixel (2, 3) greys to (2 + 3 + 128) / 3 = 44.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x, y, 128));
    return image;
}

// Vertical bands of equal width, one colour each, left to right.
QImage bands(int w, int h, const QList<QRgb>& colours)
{
    QImage image(w, h, QImage::Format_RGB32);
    // The band width is the integer share, and leftover columns join the last band through the
    // std::min below, e.g. 10 columns and 3 colours give bands of 3, 3 and 4.
    const int band = w / static_cast<int>(colours.size());
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            image.setPixel(x, y, colours.at(std::min<int>(x / band, static_cast<int>(colours.size()) - 1)));
    return image;
}

// The four quarters red, green (top), blue, yellow (bottom), left to right.
QImage quarters(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    // With an odd side the bottom and right parts are one pixel larger because half rounds down,
    // e.g. side 5 puts rows 0 and 1 on top and rows 2 to 4 below.
    const int half = side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, y < half ? (x < half ? red : green) : (x < half ? blue : yellow));
    return image;
}

// Every channel, alpha included, must lie within the tolerance; a tolerance of 0 demands an exact
// match.
bool near(QRgb actual, QRgb expected, int tolerance)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance &&
           std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance;
}

// Channels are printed in the order red, green, blue, alpha, the order in which the test tables
// write colours.
QString describe(QRgb colour)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(qRed(colour))
        .arg(qGreen(colour))
        .arg(qBlue(colour))
        .arg(qAlpha(colour));
}

// Wraps near() in QVERIFY2 so that a failure reports the coordinates and both colours. Because
// QVERIFY2 returns from the calling function on failure, the macro only works inside a test slot.
// The pixel is read twice, once for the check and once for the message.
#define COMPARE_PIXEL(image, x, y, expected, tolerance)                                                      \
    QVERIFY2(near((image).pixel((x), (y)), (expected), (tolerance)),                                         \
             qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")                                  \
                            .arg(x)                                                                          \
                            .arg(y)                                                                          \
                            .arg(describe((image).pixel((x), (y))), describe(expected))))

// The bounds are inclusive through bottom() and right(), so an empty rectangle runs no loop and
// gives true; the scan stops at the first pixel outside the tolerance.
bool allPixels(const QImage& image, const QRect& area, QRgb expected, int tolerance = 0)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!near(image.pixel(x, y), expected, tolerance))
                return false;
    return true;
}

// Distinct colours with holes: every fifth pixel fully transparent and, when halfTransparent, the pixel
// after each hole at half opacity. Laid on a tile, each pixel shows where it went.
QImage spotted(QSize size, bool halfTransparent, QImage::Format format = QImage::Format_ARGB32)
{
    // The image is built as plain ARGB32 and converted only at the end, so a premultiplied target
    // stores the half-opaque pixels multiplied by their alpha while their unpremultiplied values
    // stay as set here.
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // The remainder picks one pixel in five as a hole: (0, 0) gives 0 and is transparent,
            // while (3, 0) gives 21 % 5 = 1 and is the half-opaque one when halfTransparent is
            // set. Red steps 13 per column and green 29 per row, so neighbouring pixels never
            // share a colour.
            const int spot = (x * 7 + y * 3) % 5;
            const int alpha = spot == 0 ? 0 : spot == 1 && halfTransparent ? 128 : 255;
            image.setPixel(x, y, qRgba(x * 13 % 256, y * 29 % 256, 200, alpha));
        }
    return image.convertToFormat(format);
}

// The pixel laid on an opaque background, as an opaque pixel shows it.
QRgb laidOn(QRgb pixel, QRgb background)
{
    // Integer blend, with +127 rounding the quotient to the nearest level: red 200 at alpha 128
    // over black gives (25600 + 127) / 255 = 100. The pixel must be unpremultiplied, which is why
    // callers convert to ARGB32 first.
    const auto over = [&](int channel, int under) {
        return (channel * qAlpha(pixel) + under * (255 - qAlpha(pixel)) + 127) / 255;
    };
    return qRgb(over(qRed(pixel), qRed(background)), over(qGreen(pixel), qGreen(background)),
                over(qBlue(pixel), qBlue(background)));
}

// The relative luminance of an sRGB colour and the contrast ratio of two, as accessibility rules define
// them.
double luminance(QRgb colour)
{
    // Undoes the sRGB transfer curve: values up to 0.04045 are scaled linearly and the rest follow
    // the 2.4 power. Green then weighs most, so white gives 1 and black gives 0.
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double contrast(QRgb a, QRgb b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // Both luminances get the 0.05 offset and the lighter one goes on top, so the ratio is at
    // least 1; black against white gives 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Reads through pixel(), so indexed and premultiplied formats are judged by the alpha of their
// ARGB value.
bool opaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return false;
    return true;
}

} // namespace

// Each private slot is a test function, and QTest runs them in the order declared here.
class TestImageOps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toGreyScale_data();
    void toGreyScale();
    void toGreyScaleKeepsEveryPixelInPlace_data();
    void toGreyScaleKeepsEveryPixelInPlace();

    void flip_data();
    void flip();
    void flipEvenDirectionsKeepTheExchangedCanvas();

    void resize_data();
    void resize();
    void resizeAveragesWhenShrinking();

    void expandImage_data();
    void expandImage();

    void replaceTransparency_data();
    void replaceTransparency();

    void squareCrop_data();
    void squareCrop();
    void squareCropSamplesAtHalfPixels();

    void discPathIsTheInscribedCircle();
    void circularImageDisc_data();
    void circularImageDisc();
    void circularImageSqueezesTheWholePicture();
    void circularImageZoomScalesDown();
    void circularImageFractionalDisc();
    void circularImageRing_data();
    void circularImageRing();
    void circularImageRejects_data();
    void circularImageRejects();
    void circularImageOfNoDiameterIsTransparent();

    void polishLinkIcon_data();
    void polishLinkIcon();
    void polishLinkIconKeepsMidSizedImages_data();
    void polishLinkIconKeepsMidSizedImages();
    void polishLinkIconLaysTransparencyOnWhite_data();
    void polishLinkIconLaysTransparencyOnWhite();
    void polishLinkIconOfNull();
    void polishLinkIconTilesSmallPictures_data();
    void polishLinkIconTilesSmallPictures();
    void tileColourContrastsWithTheDominantColour_data();
    void tileColourContrastsWithTheDominantColour();
    void tileColourOfAPictureWithoutOpaquePixelsIsWhite();

    void saveImageRoundTrip();
    void saveImageReplacesAnExistingFile();
    void saveImageFailsWithoutFolder();
};

void TestImageOps::toGreyScale_data()
{
    QTest::addColumn<QImage>("source");
    QTest::addColumn<int>("grey");
    // Each expected grey is (r + g + b) / 3 truncated: near white gives 764 / 3 = 254, and (1, 1,
    // 0) sums to 2, which drops to 0. Pure blue gives the same 85 as pure red, so the channels
    // weigh equally.
    QTest::newRow("red") << filled(1, 1, red) << 85;
    QTest::newRow("near white is truncated") << filled(1, 1, qRgb(255, 255, 254)) << 254;
    QTest::newRow("sum below three") << filled(1, 1, qRgb(1, 1, 0)) << 0;
    QTest::newRow("equal weights, not luminance") << filled(1, 1, qRgb(0, 0, 255)) << 85;
    // Unpremultiplied ARGB32 keeps (200, 100, 0), so the expected 100 is (200 + 100 + 0) / 3, with
    // alpha playing no part.
    QTest::newRow("alpha dropped, colour unpremultiplied")
        << filled(1, 1, qRgba(200, 100, 0, 128), QImage::Format_ARGB32) << 100;
    QTest::newRow("grey source") << filled(1, 1, qRgb(77, 77, 77), QImage::Format_Grayscale8) << 77;
    // RGBA64 holds 16 bits a channel, and the expected 60 is (30 + 60 + 90) / 3 once the channels
    // are back at 8 bits.
    QTest::newRow("16 bits a sample") << filled(1, 1, qRgb(30, 60, 90), QImage::Format_RGBA64) << 60;
}

void TestImageOps::toGreyScale()
{
    QFETCH(QImage, source);
    QFETCH(int, grey);
    const QImage result = ImageOps::toGreyScale(source);
    // Whatever the source format in the table, the result must be 8-bit grey of the same size.
    QCOMPARE(result.format(), QImage::Format_Grayscale8);
    QCOMPARE(result.size(), source.size());
    // qGray of a grey pixel returns the stored level, since all three channels are equal.
    QCOMPARE(qGray(result.pixel(0, 0)), grey);
}

void TestImageOps::toGreyScaleKeepsEveryPixelInPlace_data()
{
    QTest::addColumn<QImage::Format>("format");
    // Three pixels of 3 bytes leave 3 bytes of padding at the end of each row.
    QTest::newRow("3 bytes a pixel, padded rows") << QImage::Format_RGB888;
    QTest::newRow("4 bytes a pixel") << QImage::Format_ARGB32;
    QTest::newRow("indexed") << QImage::Format_Indexed8;
}

void TestImageOps::toGreyScaleKeepsEveryPixelInPlace()
{
    QFETCH(QImage::Format, format);
    // The conversion gives each row of the table a different pixel layout while keeping the same
    // colours to check against.
    const QImage source = numbered(3, 4).convertToFormat(format);
    const QImage result = ImageOps::toGreyScale(source);
    QCOMPARE(result.size(), QSize(3, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(int(result.constScanLine(y)[x]), (x + y + 128) / 3);
    QVERIFY(ImageOps::toGreyScale(QImage()).isNull());
}

void TestImageOps::flip_data()
{
    // The direction is reduced to a non-negative remainder of division by 4. 1, -3 and 5 leave 1
    // and turn clockwise. -1, 3 and INT_MAX = 2147483647 leave 3 and turn counter-clockwise.
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("clockwise");
    QTest::newRow("quarter turn clockwise") << 1 << true;
    QTest::newRow("quarter turn counter-clockwise") << -1 << false;
    QTest::newRow("three quarters counter-clockwise") << -3 << true;
    QTest::newRow("three quarters clockwise") << 3 << false;
    QTest::newRow("five quarters") << 5 << true;
    QTest::newRow("far beyond a full turn") << std::numeric_limits<int>::max() << false;
}

void TestImageOps::flip()
{
    QFETCH(int, direction);
    QFETCH(bool, clockwise);
    const QImage source = numbered(3, 2);
    const QImage result = ImageOps::flip(source, direction);
    // A quarter turn swaps width and height, 3 × 2 to 2 × 3. Counter-clockwise, result pixel (x,
    // y) comes from source (2 - y, x), so (0, 0) takes the source's top-right pixel.
    QCOMPARE(result.size(), QSize(2, 3));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x) {
            // A clockwise turn takes the source's left column to the top row, read from the right.
            const QRgb expected = clockwise ? source.pixel(y, 1 - x) : source.pixel(2 - y, x);
            COMPARE_PIXEL(result, x, y, expected, 0);
        }
    }

    // The two-pixel picture: A on the left, B on the right.
    QImage pair(2, 1, QImage::Format_RGB32);
    pair.setPixel(0, 0, red);
    pair.setPixel(1, 0, blue);
    const QImage turned = ImageOps::flip(pair, direction);
    // Clockwise the left pixel ends up on top; counter-clockwise the right one does.
    COMPARE_PIXEL(turned, 0, 0, clockwise ? red : blue, 0);
    COMPARE_PIXEL(turned, 0, 1, clockwise ? blue : red, 0);
}

void TestImageOps::flipEvenDirectionsKeepTheExchangedCanvas()
{
    const QImage square = numbered(4, 4);
    // Direction 2 is a half turn, so pixel (x, y) comes from (3 - x, 3 - y) on the unchanged 4 × 4
    // canvas.
    const QImage upsideDown = ImageOps::flip(square, 2);
    QCOMPARE(upsideDown.size(), QSize(4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            COMPARE_PIXEL(upsideDown, x, y, square.pixel(3 - x, 3 - y), 0);

    // A 4 × 2 picture unturned on a 2 × 4 canvas: its middle columns show, centred, with transparency
    // above and below.
    const QImage wide = numbered(4, 2);
    // Direction 0 still gives a 2 × 4 canvas. The unturned 4 × 2 picture is centred at offset (-1,
    // 1), so canvas column 0 shows source column 1 and canvas row 1 shows source row 0, while
    // canvas rows 0 and 3 stay transparent.
    const QImage unturned = ImageOps::flip(wide, 0);
    QCOMPARE(unturned.size(), QSize(2, 4));
    COMPARE_PIXEL(unturned, 0, 1, wide.pixel(1, 0), 0);
    COMPARE_PIXEL(unturned, 1, 2, wide.pixel(2, 1), 0);
    QCOMPARE(qAlpha(unturned.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(unturned.pixel(1, 3)), 0);
    QVERIFY(ImageOps::flip(QImage(), 1).isNull());
}

void TestImageOps::resize_data()
{
    // Each row fits the source inside the target while keeping its aspect ratio and rounds the
    // short side to the nearest pixel: 3 × 1 into 100 gives 33.3, hence 33, and 3 × 2 gives 66.7,
    // hence 67. 1000 × 1 would scale to 0.18 rows and is held at one.
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSizeF>("target");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("wide, shrunk") << QSize(200, 100) << QSizeF(180, 180) << QSize(180, 90);
    QTest::newRow("wide, enlarged") << QSize(40, 20) << QSizeF(80, 80) << QSize(80, 40);
    QTest::newRow("tall") << QSize(100, 300) << QSizeF(180, 180) << QSize(60, 180);
    QTest::newRow("fraction rounded down") << QSize(3, 1) << QSizeF(100, 100) << QSize(100, 33);
    QTest::newRow("fraction rounded up") << QSize(3, 2) << QSizeF(100, 100) << QSize(100, 67);
    QTest::newRow("flat side kept at one pixel") << QSize(1000, 1) << QSizeF(180, 180) << QSize(180, 1);
    QTest::newRow("non-square target") << QSize(50, 50) << QSizeF(30, 60) << QSize(30, 30);
}

void TestImageOps::resize()
{
    QFETCH(QSize, source);
    QFETCH(QSizeF, target);
    QFETCH(QSize, expected);
    const QImage result = ImageOps::resize(filled(source.width(), source.height(), green), target);
    QCOMPARE(result.size(), expected);
    // A uniform green source must stay exactly green everywhere, edges included.
    QVERIFY(allPixels(result, result.rect(), green));
}

void TestImageOps::resizeAveragesWhenShrinking()
{
    // A checkerboard of single pixels: sampling would give black or white, averaging gives grey.
    QImage board(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            board.setPixel(x, y, (x + y) % 2 ? white : qRgb(0, 0, 0));
    const QImage result = ImageOps::resize(board, QSizeF(50, 50));
    QCOMPARE(result.size(), QSize(50, 50));
    // Each output pixel covers 4 × 4 source pixels, eight black and eight white, so their average
    // 127.5 lies within 8 of 128. Only the inner 48 × 48 is checked, leaving the outermost pixels
    // out.
    QVERIFY(allPixels(result, QRect(1, 1, 48, 48), qRgb(128, 128, 128), 8));
    QVERIFY(ImageOps::resize(QImage(), QSizeF(10, 10)).isNull());
}

void TestImageOps::expandImage_data()
{
    // The expected offsets are d / 2 across and d - d / 2 down, where d is the canvas size minus
    // the source size and the integer division truncates toward zero. d = 5 gives (2, 3), and d =
    // -5 gives (-2, -3), which cuts 2 columns left, 3 right, 3 rows at the top and 2 at the
    // bottom.
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSizeF>("target");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QPoint>("topLeft"); // where the source's top-left pixel lands, in rows from the top
    QTest::newRow("odd difference: extra fill right and top")
        << QSize(75, 75) << QSizeF(80, 80) << QSize(80, 80) << QPoint(2, 3);
    QTest::newRow("even difference") << QSize(24, 24) << QSizeF(80, 80) << QSize(80, 80) << QPoint(28, 28);
    QTest::newRow("wide on a tall canvas") << QSize(10, 4) << QSizeF(13, 11) << QSize(13, 11) << QPoint(1, 4);
    QTest::newRow("larger: 2 cut left and bottom, 3 right and top")
        << QSize(85, 85) << QSizeF(80, 80) << QSize(80, 80) << QPoint(-2, -3);
    QTest::newRow("same size") << QSize(7, 5) << QSizeF(7, 5) << QSize(7, 5) << QPoint(0, 0);
    // 14.4 × 13.6 rounds to a 14 × 14 canvas, leaving d = 4 each way and an offset of (2, 2).
    QTest::newRow("fractional canvas rounded")
        << QSize(10, 10) << QSizeF(14.4, 13.6) << QSize(14, 14) << QPoint(2, 2);
}

void TestImageOps::expandImage()
{
    QFETCH(QSize, source);
    QFETCH(QSizeF, target);
    QFETCH(QSize, canvas);
    QFETCH(QPoint, topLeft);
    const QImage image = numbered(source.width(), source.height());
    const QImage result = ImageOps::expandImage(image, target, QColor(Qt::blue));
    QCOMPARE(result.size(), canvas);
    const QRect placed(topLeft, source);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QPoint point(x, y);
            // Canvas pixels covered by the placed source keep its exact colour, found by
            // subtracting topLeft; every other pixel must be the blue fill.
            const QRgb expected = placed.contains(point) ? image.pixel(point - topLeft) : blue;
            COMPARE_PIXEL(result, x, y, expected, 0);
        }
    }
}

void TestImageOps::replaceTransparency_data()
{
    QTest::addColumn<QImage>("source");
    QTest::addColumn<QColor>("colour");
    // Expected colours are unpremultiplied. Half red at alpha 128 on white keeps red at 255 and
    // lifts green and blue to 255 × 127 / 255 = 127. On blue, red falls to 255 × 128 / 255 = 128.
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("transparent on white") << filled(3, 2, qRgba(0, 0, 0, 0)) << QColor(Qt::white) << white;
    QTest::newRow("half red on white")
        << filled(2, 2, qRgba(255, 0, 0, 128)) << QColor(Qt::white) << qRgb(255, 127, 127);
    QTest::newRow("half red on blue")
        << filled(2, 2, qRgba(255, 0, 0, 128)) << QColor(Qt::blue) << qRgb(128, 0, 127);
    QTest::newRow("opaque untouched")
        << filled(2, 2, green, QImage::Format_RGB32) << QColor(Qt::white) << green;
    // With a half-opaque fill colour, fully transparent pixels take the colour's own alpha, so the
    // result is not forced opaque.
    QTest::newRow("transparent on half white")
        << filled(1, 1, qRgba(0, 0, 0, 0)) << QColor(255, 255, 255, 128) << qRgba(255, 255, 255, 128);
}

void TestImageOps::replaceTransparency()
{
    QFETCH(QImage, source);
    QFETCH(QColor, colour);
    QFETCH(QRgb, expected);
    // Read unpremultiplied, the way the colours above are written.
    const QImage result =
        ImageOps::replaceTransparencyInImage(source, colour).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(result.size(), source.size());
    // A tolerance of 1 absorbs rounding from premultiplied storage and the conversion back.
    QVERIFY(allPixels(result, result.rect(), expected, 1));
    QVERIFY(ImageOps::replaceTransparencyInImage(QImage(), Qt::white).isNull());
}

void TestImageOps::squareCrop_data()
{
    // The origin is half the difference between the long and short sides, along the long axis: 120
    // × 80 starts at x = 20, and 5 × 1 gives a one-pixel square at x = 2.
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QPoint>("origin"); // the source pixel at the square's top-left
    QTest::addColumn<int>("side");
    QTest::newRow("wide") << QSize(120, 80) << QPoint(20, 0) << 80;
    QTest::newRow("tall") << QSize(80, 120) << QPoint(0, 20) << 80;
    QTest::newRow("square") << QSize(33, 33) << QPoint(0, 0) << 33;
    QTest::newRow("one row") << QSize(5, 1) << QPoint(2, 0) << 1;
}

void TestImageOps::squareCrop()
{
    QFETCH(QSize, source);
    QFETCH(QPoint, origin);
    QFETCH(int, side);
    const QImage image = numbered(source.width(), source.height());
    const QImage result = ImageOps::squareCrop(image);
    QCOMPARE(result.size(), QSize(side, side));
    // Exact equality with copy() means a whole-pixel offset must give an unfiltered copy, with no
    // resampling.
    QCOMPARE(result, image.copy(QRect(origin, QSize(side, side))));
    QVERIFY(ImageOps::squareCrop(QImage()).isNull());
}

void TestImageOps::squareCropSamplesAtHalfPixels()
{
    // 121 × 80 puts the window at x0 = 20.5: every pixel of the square lies halfway between a black and a
    // white column, so it takes their average rather than snapping to either.
    QImage stripes(121, 80, QImage::Format_RGB32);
    for (int x = 0; x < 121; ++x)
        for (int y = 0; y < 80; ++y)
            stripes.setPixel(x, y, x % 2 ? white : qRgb(0, 0, 0));
    const QImage result = ImageOps::squareCrop(stripes);
    QCOMPARE(result.size(), QSize(80, 80));
    // Each pixel of the square should blend a black column and a white one equally, near 128; the
    // tolerance of 2 and the unchecked border leave room for rounding and for edge sampling.
    QVERIFY(allPixels(result, QRect(1, 1, 78, 78), qRgb(128, 128, 128), 2));

    // The same lengthways: 80 × 121 samples between rows.
    const QImage tall = ImageOps::squareCrop(ImageOps::flip(stripes, 1));
    QCOMPARE(tall.size(), QSize(80, 80));
    QVERIFY(allPixels(tall, QRect(1, 1, 78, 78), qRgb(128, 128, 128), 2));
}

void TestImageOps::discPathIsTheInscribedCircle()
{
    QPainterPath path;
    path.addRect(0, 0, 500, 500);
    // addDiscPath replaces the path's contents with the circle inscribed in the rectangle. (13,
    // 23) lies about 24 from the centre (30, 40), beyond the radius of 20, while (11, 40) lies 19
    // away.
    ImageOps::addDiscPath(path, QRectF(10, 20, 40, 40));
    QCOMPARE(path.boundingRect(), QRectF(10, 20, 40, 40));
    QVERIFY(path.contains(QPointF(30, 40)));
    QVERIFY(path.contains(QPointF(11, 40)));
    QVERIFY(!path.contains(QPointF(13, 23)));   // inside the square, outside the disc
    QVERIFY(!path.contains(QPointF(200, 200))); // what the path held before is gone
    // discPath alone must build the same path as addDiscPath applied to a path that held something
    // else.
    QCOMPARE(ImageOps::discPath(QRectF(10, 20, 40, 40)), path);
}

void TestImageOps::circularImageDisc_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("disc");
    // The disc's diameter is the shorter side and the disc is centred: 200 × 100 gives a disc 100
    // across starting at x = 50, and 60 × 90 one 60 across starting at y = 15.
    QTest::newRow("square") << QSize(100, 100) << QRectF(0, 0, 100, 100);
    QTest::newRow("wide: disc in the middle") << QSize(200, 100) << QRectF(50, 0, 100, 100);
    QTest::newRow("tall") << QSize(60, 90) << QRectF(0, 15, 60, 60);
}

void TestImageOps::circularImageDisc()
{
    QFETCH(QSize, size);
    QFETCH(QRectF, disc);
    const QImage result =
        ImageOps::createCircularImage(filled(size.width(), size.height(), red), 0, Qt::black, 1.0f);
    QCOMPARE(result.size(), size);
    const QPointF centre = disc.center();
    const qreal radius = disc.width() / 2;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Distances are measured from pixel centres. Pixels within one unit of the edge are
            // skipped because they may be partly covered, as circularImageFractionalDisc expects.
            const qreal distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
            if (distance < radius - 1)
                COMPARE_PIXEL(result, x, y, red, 0);
            else if (distance > radius + 1)
                COMPARE_PIXEL(result, x, y, qRgba(0, 0, 0, 0), 0);
        }
    }
}

void TestImageOps::circularImageSqueezesTheWholePicture()
{
    // Four bands across 200 points squeezed into a disc 100 across: all four show, each 25 wide.
    const QImage result =
        ImageOps::createCircularImage(bands(200, 100, {red, green, blue, yellow}), 0, Qt::black, 1.0f);
    // The whole picture is scaled into the disc's square without keeping its aspect ratio, so the
    // bands span 50–75, 75–100, 100–125 and 125–150 and are probed near their middles.
    COMPARE_PIXEL(result, 62, 50, red, 0);
    COMPARE_PIXEL(result, 87, 50, green, 0);
    COMPARE_PIXEL(result, 112, 50, blue, 0);
    COMPARE_PIXEL(result, 137, 50, yellow, 0);
}

void TestImageOps::circularImageZoomScalesDown()
{
    // Zoom 0.5: a disc 50 across centred at (50, 50) holding the whole picture, quarters and all.
    const QImage result = ImageOps::createCircularImage(quarters(100), 0, Qt::black, 0.5f);
    QCOMPARE(result.size(), QSize(100, 100));
    // At zoom 0.5 the disc's square spans 25 to 75 both ways and its quarters meet at 50. Pixel 26
    // on row 50 is inside the disc, while 23 and 76 fall outside it.
    COMPARE_PIXEL(result, 40, 40, red, 0);
    COMPARE_PIXEL(result, 59, 40, green, 0);
    COMPARE_PIXEL(result, 40, 59, blue, 0);
    COMPARE_PIXEL(result, 59, 59, yellow, 0);
    QCOMPARE(qAlpha(result.pixel(26, 50)), 255);
    QCOMPARE(qAlpha(result.pixel(23, 50)), 0);
    QCOMPARE(qAlpha(result.pixel(76, 50)), 0);
    QCOMPARE(qAlpha(result.pixel(50, 23)), 0);
}

void TestImageOps::circularImageFractionalDisc()
{
    // Zoom 0.333 of 100: d = 33 and the disc's square starts at 33.5, so the edge pixel is half covered.
    const QImage result = ImageOps::createCircularImage(filled(100, 100, red), 0, Qt::black, 0.333f);
    // 0.333 × 100 = 33.3 becomes d = 33, and (100 - 33) / 2 = 33.5 puts both edges mid-pixel, so
    // 33 and 66 are partly opaque while 32 and 67 are clear.
    QCOMPARE(qAlpha(result.pixel(32, 50)), 0);
    QVERIFY(qAlpha(result.pixel(33, 50)) > 40 && qAlpha(result.pixel(33, 50)) < 215);
    QVERIFY(qAlpha(result.pixel(34, 50)) > 215);
    QCOMPARE(qAlpha(result.pixel(50, 50)), 255);
    QVERIFY(qAlpha(result.pixel(66, 50)) > 40 && qAlpha(result.pixel(66, 50)) < 215);
    QCOMPARE(qAlpha(result.pixel(67, 50)), 0);
}

void TestImageOps::circularImageRing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("thickness");
    // ringWidth is the expected ring width, half the thickness; zero or negative thickness means
    // no ring at all.
    QTest::addColumn<qreal>("ringWidth");
    QTest::newRow("thickness 10: ring 5 wide") << QSize(100, 100) << 10 << 5.0;
    QTest::newRow("thickness 10 on a wide image") << QSize(200, 100) << 10 << 5.0;
    QTest::newRow("thickness 4: ring 2 wide") << QSize(100, 100) << 4 << 2.0;
    QTest::newRow("thickness 0: no ring") << QSize(100, 100) << 0 << 0.0;
    QTest::newRow("negative thickness: no ring") << QSize(100, 100) << -6 << 0.0;
}

void TestImageOps::circularImageRing()
{
    QFETCH(QSize, size);
    QFETCH(int, thickness);
    QFETCH(qreal, ringWidth);
    const QColor ringColour(0x36, 0x16, 0xb6);
    const QImage result = ImageOps::createCircularImage(filled(size.width(), size.height(), white), thickness,
                                                        ringColour, 1.0f);
    // Centre of the image; the radius of 50 is half the shorter side for every row of the table,
    // including 200 × 100.
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const qreal radius = 50;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const qreal distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
            // Bands one unit either side of each boundary go unchecked for edge blending. With
            // ringWidth 0 the ring branch can never match, so the disc must be white right up to
            // its edge.
            if (distance > radius + 1)
                COMPARE_PIXEL(result, x, y, qRgba(0, 0, 0, 0), 0); // nothing of the ring outside the disc
            else if (distance < radius - ringWidth - 1)
                COMPARE_PIXEL(result, x, y, white, 0);
            else if (distance > radius - ringWidth + 1 && distance < radius - 1)
                COMPARE_PIXEL(result, x, y, ringColour.rgb(), 0);
        }
    }
}

void TestImageOps::circularImageRejects_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<float>("zoom");
    // Zoom must lie above 0 and at most 1: zero, negative values, values above 1, NaN and infinity
    // each give a null image, as does a null source.
    QTest::newRow("zoom 0") << filled(10, 10, red) << 0.0f;
    QTest::newRow("negative zoom") << filled(10, 10, red) << -0.5f;
    QTest::newRow("zoom above 1") << filled(10, 10, red) << 1.01f;
    QTest::newRow("zoom not a number") << filled(10, 10, red) << std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("infinite zoom") << filled(10, 10, red) << std::numeric_limits<float>::infinity();
    QTest::newRow("null image") << QImage() << 1.0f;
}

void TestImageOps::circularImageRejects()
{
    QFETCH(QImage, image);
    QFETCH(float, zoom);
    QVERIFY(ImageOps::createCircularImage(image, 2, Qt::black, zoom).isNull());
}

void TestImageOps::circularImageOfNoDiameterIsTransparent()
{
    // The shorter side 2 at zoom 0.4 gives 0.8, which the expected result treats as a disc of no
    // diameter: the size is kept, every pixel is transparent, and the thickness of 8 draws
    // nothing.
    const QImage result = ImageOps::createCircularImage(filled(2, 3, red), 8, Qt::black, 0.4f);
    QCOMPARE(result.size(), QSize(2, 3));
    QVERIFY(allPixels(result, result.rect(), qRgba(0, 0, 0, 0)));
}

void TestImageOps::polishLinkIcon_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<int>("side");
    QTest::addColumn<QRect>("picture"); // where the picture lies on the white square
    // Small squares are enlarged by 80 / side but by no more than 1.5, then centred on an 80 white
    // square using expandImage's offset rule. 48 grows to 72 at (4, 4), 64 to exactly 80, and 50 ×
    // 1.5 = 75 leaves d = 5, hence (2, 3). Sources above 180 are shrunk to 180, and non-square
    // ones are cut square first.
    QTest::newRow("48 enlarged 1.5 times") << QSize(48, 48) << 80 << QRect(4, 4, 72, 72);
    QTest::newRow("64 enlarged by 1.25 to fill") << QSize(64, 64) << 80 << QRect(0, 0, 80, 80);
    QTest::newRow("70 enlarged to fill") << QSize(70, 70) << 80 << QRect(0, 0, 80, 80);
    QTest::newRow("50 capped: odd fill right and top") << QSize(50, 50) << 80 << QRect(2, 3, 75, 75);
    QTest::newRow("wide small one squared first") << QSize(96, 48) << 80 << QRect(4, 4, 72, 72);
    QTest::newRow("181 shrunk") << QSize(181, 181) << 180 << QRect(0, 0, 180, 180);
    QTest::newRow("512 shrunk") << QSize(512, 512) << 180 << QRect(0, 0, 180, 180);
    QTest::newRow("wide large one squared, then shrunk") << QSize(600, 200) << 180 << QRect(0, 0, 180, 180);
}

void TestImageOps::polishLinkIcon()
{
    QFETCH(QSize, source);
    QFETCH(int, side);
    QFETCH(QRect, picture);
    const QImage result = ImageOps::polishLinkIcon(filled(source.width(), source.height(), red));
    QCOMPARE(result.size(), QSize(side, side));
    // Whatever the source, the polished icon keeps no transparency.
    QVERIFY(opaque(result));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            COMPARE_PIXEL(result, x, y, picture.contains(x, y) ? red : white, 0);
}

void TestImageOps::polishLinkIconKeepsMidSizedImages_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QPoint>("origin");
    // Squares from 80 to 180 come back untouched. Non-square ones are cut to their centred square
    // without scaling, so 90 × 250 starts at y = (250 - 90) / 2 = 80.
    QTest::newRow("80") << QSize(80, 80) << QPoint(0, 0);
    QTest::newRow("100") << QSize(100, 100) << QPoint(0, 0);
    QTest::newRow("180") << QSize(180, 180) << QPoint(0, 0);
    QTest::newRow("300 × 100 cut to its middle") << QSize(300, 100) << QPoint(100, 0);
    QTest::newRow("90 × 250 cut to its middle") << QSize(90, 250) << QPoint(0, 80);
}

void TestImageOps::polishLinkIconKeepsMidSizedImages()
{
    QFETCH(QSize, source);
    QFETCH(QPoint, origin);
    const QImage image = numbered(source.width(), source.height());
    const QImage result = ImageOps::polishLinkIcon(image);
    const int side = std::min(source.width(), source.height());
    // Equality with copy() means no resampling at all on this path.
    QCOMPARE(result, image.copy(QRect(origin, QSize(side, side))));
}

void TestImageOps::polishLinkIconLaysTransparencyOnWhite_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("small") << 48;
    QTest::newRow("kept") << 120;
    QTest::newRow("shrunk") << 400;
}

void TestImageOps::polishLinkIconLaysTransparencyOnWhite()
{
    QFETCH(int, side);
    // Left half transparent, right half opaque red.
    QImage image = filled(side, side, qRgba(0, 0, 0, 0));
    // The temporary QPainter paints and is destroyed within this statement, before the image is
    // read.
    QPainter(&image).fillRect(side / 2, 0, side - side / 2, side, Qt::red);
    const QImage result = ImageOps::polishLinkIcon(image);
    QVERIFY(opaque(result));
    const int y = result.height() / 2;
    // Four pixels either side of the middle stay clear of the boundary at every size: the
    // transparent half must turn white and the red half stay red.
    COMPARE_PIXEL(result, result.width() / 2 - 4, y, white, 0);
    COMPARE_PIXEL(result, result.width() / 2 + 4, y, red, 0);
}

void TestImageOps::polishLinkIconOfNull()
{
    // Both the polishing and the tile builder give a null image for a null input.
    QVERIFY(ImageOps::polishLinkIcon(QImage()).isNull());
    QVERIFY(ImageOps::linkIconTile(QImage()).isNull());
}

void TestImageOps::polishLinkIconTilesSmallPictures_data()
{
    QTest::addColumn<QImage>("source");
    QTest::addColumn<QPoint>("origin"); // the top left of the square taken from the source
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("side"); // the tile's
    // Sources below 48 are cut square and enlarged by a whole factor. The factor is 3 while the
    // enlarged square's diagonal stays within 80, as with 54 × √2 ≈ 76 for 18, and 2 otherwise,
    // since 57 × √2 ≈ 80.6 for 19. Each tile is the smallest side of at least 80 that holds that
    // diagonal with equal margins: 64 needs 90.5, so 92, and 3 needs 81.
    QTest::newRow("16, three times") << spotted({16, 16}, false) << QPoint(0, 0) << 3 << 80;
    QTest::newRow("18, the largest three times fit the disc")
        << spotted({18, 18}, false) << QPoint(0, 0) << 3 << 80;
    QTest::newRow("19, twice") << spotted({19, 19}, false) << QPoint(0, 0) << 2 << 80;
    QTest::newRow("32: the tile grows to hold it in its disc")
        << spotted({32, 32}, false) << QPoint(0, 0) << 2 << 92;
    QTest::newRow("47, the largest tiled") << spotted({47, 47}, false) << QPoint(0, 0) << 2 << 134;
    QTest::newRow("one pixel, the margins even") << spotted({1, 1}, false) << QPoint(0, 0) << 3 << 81;
    QTest::newRow("wide, cut to its middle") << spotted({40, 20}, false) << QPoint(10, 0) << 2 << 80;
    // (25 - 20) / 2 = 2.5 becomes 2, so the square starts on a whole row and every pixel copies
    // exactly.
    QTest::newRow("tall, odd difference cut at a whole pixel")
        << spotted({20, 25}, false) << QPoint(0, 2) << 2 << 80;
    QTest::newRow("long strip of a larger picture") << spotted({100, 40}, false) << QPoint(30, 0) << 2 << 114;
    QTest::newRow("half-transparent pixels, premultiplied")
        << spotted({16, 16}, true, QImage::Format_ARGB32_Premultiplied) << QPoint(0, 0) << 3 << 80;
    QTest::newRow("indexed colours") << spotted({16, 16}, false).convertToFormat(QImage::Format_Indexed8)
                                     << QPoint(0, 0) << 3 << 80;
}

// Every pixel of the small picture's square becomes a block of factor × factor pixels of its very colour
// (laid on the tile's colour where it is not opaque) in the middle of the tile: no pixel is a blend of
// two. Everything around it is the tile's colour.
void TestImageOps::polishLinkIconTilesSmallPictures()
{
    QFETCH(QImage, source);
    QFETCH(QPoint, origin);
    QFETCH(int, factor);
    QFETCH(int, side);
    const QImage result = ImageOps::polishLinkIcon(source);
    QCOMPARE(result.size(), QSize(side, side));
    QVERIFY(opaque(result));
    const QImage pixels = source.convertToFormat(QImage::Format_ARGB32);
    const int square = std::min(source.width(), source.height());
    // The margin around the enlarged picture; the next check makes both sides get the same margin,
    // e.g. (92 - 64) / 2 = 14.
    const int offset = (side - square * factor) / 2;
    QCOMPARE(offset * 2 + square * factor, side);
    // The corner always lies in the margin, so it gives the tile colour, which must equal
    // linkIconTileColor of the source square read as ARGB32.
    const QRgb background = result.pixel(0, 0);
    QCOMPARE(QColor(background),
             ImageOps::linkIconTileColor(pixels.copy(QRect(origin, QSize(square, square)))));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Integer division truncates toward zero, so positions just left of or above the
            // picture also map to 0; the explicit x >= offset and y >= offset tests keep them in
            // the margin.
            const QPoint inside((x - offset) / factor, (y - offset) / factor);
            const bool picture = x >= offset && y >= offset && inside.x() < square && inside.y() < square;
            // Picture pixels are composited over the tile colour with laidOn, so transparent and
            // half-opaque ones show the background exactly blended.
            const QRgb expected = picture ? laidOn(pixels.pixel(origin + inside), background) : background;
            COMPARE_PIXEL(result, x, y, expected, 0);
        }
}

void TestImageOps::tileColourContrastsWithTheDominantColour_data()
{
    QTest::addColumn<QImage>("picture");
    // dominant is the colour the tile must contrast with; lighter says whether the tile must be
    // lighter than it.
    QTest::addColumn<QRgb>("dominant");
    QTest::addColumn<bool>("lighter");

    QImage navy = filled(16, 16, qRgba(0, 0, 0, 0), QImage::Format_ARGB32);
    QPainter(&navy).fillRect(4, 4, 8, 8, QColor(0, 0, 128));
    // The transparent surround is ignored, so navy is dominant although it covers only 64 of the
    // 256 pixels.
    QTest::newRow("a dark logo on transparency is lightened") << navy << qRgb(0, 0, 128) << true;

    QImage paper = filled(16, 16, white, QImage::Format_RGB32);
    QPainter(&paper).fillRect(6, 6, 4, 4, Qt::black);
    QTest::newRow("white is darkened") << paper << white << false;
    QTest::newRow("yellow is darkened") << filled(16, 16, yellow) << yellow << false;
    QTest::newRow("red is lightened") << filled(16, 16, red) << red << true;

    QTest::newRow("the most common colour")
        << bands(10, 10, {qRgb(0, 160, 0), qRgb(0, 160, 0), qRgb(0, 160, 0), red, red}) << qRgb(0, 160, 0)
        << true;
    // Three shades of red, each rarer than the blue, together more common: their average counts.
    QTest::newRow("near shades count as one")
        << bands(10, 4, {qRgb(200, 40, 40), blue, qRgb(205, 42, 38), blue, qRgb(198, 44, 41)})
        << qRgb(201, 42, 40) << true;

    QImage faint = filled(10, 10, qRgba(0, 0, 255, 100), QImage::Format_ARGB32);
    QPainter(&faint).fillRect(0, 0, 3, 10, QColor(Qt::red));
    // Blue at alpha 100 is below half opacity (128), so only the three opaque red columns count.
    QTest::newRow("pixels less than half opaque do not count") << faint << red << true;
}

// The tile's colour is the dominant one moved toward white or black, by the least that gives a contrast
// of 3:1 with it.
void TestImageOps::tileColourContrastsWithTheDominantColour()
{
    QFETCH(QImage, picture);
    QFETCH(QRgb, dominant);
    QFETCH(bool, lighter);
    const QRgb tile = ImageOps::linkIconTileColor(picture).rgb();
    const double ratio = contrast(tile, dominant);
    // Between 3.0 and 3.1: the tile reaches 3:1, and the small excess shows it moved no further
    // from the dominant colour than needed.
    QVERIFY2(
        ratio >= 3.0 && ratio < 3.1,
        qPrintable(
            QStringLiteral("contrast %1 of %2 with %3").arg(ratio).arg(describe(tile), describe(dominant))));
    QCOMPARE(luminance(tile) > luminance(dominant), lighter);
    // On the line from the dominant colour to white or black: every channel moved by the same share, which
    // the channel with the longest way to go tells best.
    const int target = lighter ? 255 : 0;
    const std::array<int, 3> from{qRed(dominant), qGreen(dominant), qBlue(dominant)};
    const std::array<int, 3> now{qRed(tile), qGreen(tile), qBlue(tile)};
    int longest = 0;
    for (int channel = 1; channel < 3; ++channel)
        if (std::abs(target - from[channel]) > std::abs(target - from[longest]))
            longest = channel;
    // share is the fraction of the way toward white or black. Measuring it on the channel with the
    // longest way gives the largest denominator and so the least rounding. For darkened yellow,
    // red and green tie at 255 and the first, red, is used. Every channel must then lie within one
    // level of that same fraction of its own way.
    const double share = double(now[longest] - from[longest]) / (target - from[longest]);
    for (int channel = 0; channel < 3; ++channel)
        QVERIFY2(std::abs(from[channel] + (target - from[channel]) * share - now[channel]) <= 1.0,
                 qPrintable(describe(tile)));
}

void TestImageOps::tileColourOfAPictureWithoutOpaquePixelsIsWhite()
{
    // Alpha 60 is below half opacity, so no pixel counts and the fallback is white; a null image
    // gets the same colour.
    QCOMPARE(ImageOps::linkIconTileColor(filled(16, 16, qRgba(255, 0, 0, 60))), QColor(Qt::white));
    QCOMPARE(ImageOps::linkIconTileColor(QImage()), QColor(Qt::white));
}

void TestImageOps::saveImageRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage image = filled(80, 80, qRgba(0, 0, 0, 0));
    // Half blue and half transparent, so the round trip checks that both colour and alpha survive
    // the save and the load.
    QPainter(&image).fillRect(0, 0, 40, 80, Qt::blue);
    const QString path = dir.filePath(QStringLiteral("icon.png"));
    QVERIFY(ImageOps::saveImage(image, path));
    QImageReader reader(path);
    // The written file must read back as PNG, at the same size and with the same colours.
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage back = reader.read();
    QCOMPARE(back.size(), QSize(80, 80));
    COMPARE_PIXEL(back, 10, 10, blue, 0);
    COMPARE_PIXEL(back, 70, 10, qRgba(0, 0, 0, 0), 0);
    // A null image makes the save fail and leaves no file behind.
    QVERIFY(!ImageOps::saveImage(QImage(), dir.filePath(QStringLiteral("null.png"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("null.png"))));
}

void TestImageOps::saveImageReplacesAnExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("icon.png"));
    QVERIFY(ImageOps::saveImage(filled(200, 100, red), path));
    // A second save to the same path must overwrite the first: the reloaded file is the 30 × 30
    // green image, not the 200 × 100 red one.
    QVERIFY(ImageOps::saveImage(filled(30, 30, green), path));
    const QImage back(path);
    QCOMPARE(back.size(), QSize(30, 30));
    QVERIFY(allPixels(back, back.rect(), green));
}

void TestImageOps::saveImageFailsWithoutFolder()
{
    QTemporaryDir dir;
    // The subfolder is not created, so the save fails and no file appears.
    const QString path = dir.filePath(QStringLiteral("missing/icon.png"));
    QVERIFY(!ImageOps::saveImage(filled(10, 10, red), path));
    QVERIFY(!QFile::exists(path));
}

// QTEST_MAIN creates the application object and runs each slot; the moc include supplies the
// meta-object code for the Q_OBJECT class defined in this source file.
QTEST_MAIN(TestImageOps)
#include "tst_ImageOps.moc"
