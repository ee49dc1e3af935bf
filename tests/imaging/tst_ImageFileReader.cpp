/*
 * Tests ImageFileReader on icon files and SVG drawings. The helpers build PNG pictures, bottom-up
 * 32-bit bitmaps and icon files whose directories may claim any side or point past the file's end.
 * The icon tests check that the picture chosen is the largest by its real decoded size within a
 * pixel limit. They also check that files with no picture that fits, or none that can be read, are
 * refused with a message. The drawing tests check that a 16-pixel SVG is drawn sharply at side 180
 * unless a smaller maximum is given, with a wide drawing centred in the square. A broken drawing
 * is refused by every route.
 */
#include "imaging/ImageFileReader.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// A drawing that declares 16 × 16 pixels (or 32 × 16 when wide): its quarters red and green at the top,
// blue and yellow below.
QByteArray quartersSvg(bool wide = false)
{
    // The wide drawing keeps a 2:1 view box, so fitting it in a square leaves transparent bands
    // above and below.
    const QByteArray size = wide ? "width='32' height='16' viewBox='0 0 32 16'" : "width='16' height='16'";
    const QByteArray half = wide ? "16" : "8";
    return "<?xml version='1.0'?>\n<svg xmlns='http://www.w3.org/2000/svg' " + size + ">" +
           "<rect x='0' y='0' width='" + half + "' height='8' fill='#ff0000'/>" + "<rect x='" + half +
           "' y='0' width='" + half + "' height='8' fill='#00ff00'/>" + "<rect x='0' y='8' width='" + half +
           "' height='8' fill='#0000ff'/>" + "<rect x='" + half + "' y='8' width='" + half +
           "' height='8' fill='#ffff00'/></svg>";
}

// Picks the reading route from how. "file" writes a temporary file and passes maximumSide; the
// other routes ignore maximumSide. "largest data" allows 1 << 20 pixels.
QImage readSvg(const QString& how, const QByteArray& data, int maximumSide)
{
    if (how == u"file"_s) {
        QTemporaryDir folder;
        QFile file(folder.filePath(u"logo"_s));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return {};
        // Closed so the bytes are on disk before the reader opens the file. The folder is removed
        // only when the function returns.
        file.close();
        return ImageFileReader::read(file.fileName(), nullptr, 0, maximumSide);
    }
    if (how == u"data"_s)
        return ImageFileReader::readData(data);
    if (how == u"largest data"_s)
        return ImageFileReader::readLargestData(data, qint64(1) << 20);
    return ImageFileReader::readScalableData(data);
}

QByteArray png(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encodes the solid image as PNG bytes through an in-memory buffer.
    image.save(&buffer, "PNG");
    return bytes;
}

// A 32-bit bitmap as an icon file holds it: the header gives twice the height (picture and mask), the
// rows run bottom up, and an all-clear mask follows.
QByteArray bitmap(int width, int height, QRgb colour)
{
    // A 40-byte bitmap header: header size, width, twice the height, 1 plane, 32 bits per pixel.
    // The remaining fields stay zero.
    QByteArray header(40, '\0');
    qToLittleEndian<quint32>(40, header.data());
    qToLittleEndian<qint32>(width, header.data() + 4);
    qToLittleEndian<qint32>(height * 2, header.data() + 8);
    qToLittleEndian<quint16>(1, header.data() + 12);
    qToLittleEndian<quint16>(32, header.data() + 14);
    QByteArray pixels;
    for (int i = 0; i < width * height; ++i) {
        // Each pixel is stored as blue, green, red and an opaque alpha. With one colour
        // throughout, the bottom-up row order does not change the bytes.
        const char bgra[4] = {char(qBlue(colour)), char(qGreen(colour)), char(qRed(colour)), char(0xff)};
        pixels.append(bgra, 4);
    }
    // The mask takes one bit per pixel in rows padded to 4 bytes: a width of 600 gives ((600 + 31)
    // / 32) * 4 = 76 bytes per row.
    const int maskRowBytes = ((width + 31) / 32) * 4;
    return header + pixels + QByteArray(maskRowBytes * height, '\0');
}

struct Entry
{
    // The side the directory claims; the picture may be of any size.
    int claimedSide;
    // Which of the pictures the entry points at.
    int picture;
};

// An icon file whose directory lists entries over the pictures, which follow it in order.
QByteArray iconFile(const QList<Entry>& entries, const QList<QByteArray>& pictures)
{
    // A 6-byte header: reserved zero, type 1 at offset 2 and the entry count at offset 4.
    QByteArray file(6, '\0');
    qToLittleEndian<quint16>(1, file.data() + 2);
    qToLittleEndian<quint16>(quint16(entries.size()), file.data() + 4);
    QList<qint64> offsets;
    // Pictures start after the 16-byte directory records: two entries put the first picture at 6 +
    // 32 = 38.
    qint64 offset = 6 + 16 * entries.size();
    for (const QByteArray& picture : pictures) {
        offsets.append(offset);
        offset += picture.size();
    }
    for (const Entry& entry : entries) {
        QByteArray record(16, '\0');
        // The claimed width and height are one byte each, so claims above 255 wrap.
        record[0] = char(entry.claimedSide % 256);
        record[1] = char(entry.claimedSide % 256);
        // Planes 1 and 32 bits per pixel, then the picture's length at 8 and its offset at 12.
        qToLittleEndian<quint16>(1, record.data() + 4);
        qToLittleEndian<quint16>(32, record.data() + 6);
        // An entry naming a picture that does not exist claims 4096 bytes at the offset just past
        // all pictures, so it points beyond the file's end.
        const bool inside = entry.picture < pictures.size();
        qToLittleEndian<quint32>(quint32(inside ? pictures[entry.picture].size() : 4096), record.data() + 8);
        qToLittleEndian<quint32>(quint32(inside ? offsets[entry.picture] : offset), record.data() + 12);
        file += record;
    }
    for (const QByteArray& picture : pictures)
        file += picture;
    return file;
}

} // namespace

class TestImageFileReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iconFilesArePickedByTheirPicturesRealSize_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<QSize>("expectedSize");
        QTest::addColumn<QRgb>("expectedColour");
        const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
        QTest::newRow("honest sizes") << iconFile({{16, 0}, {48, 1}}, {png(16, 16, red), png(48, 48, green)})
                                      << qint64(1 << 20) << QSize(48, 48) << green;
        QTest::newRow("a small claim hiding a picture over the limit")
            << iconFile({{16, 0}, {32, 1}}, {png(200, 200, blue), png(32, 32, green)}) << qint64(100 * 100)
            << QSize(32, 32) << green;
        QTest::newRow("a small claim hiding the largest picture within the limit")
            << iconFile({{16, 0}, {32, 1}}, {png(200, 200, blue), png(32, 32, green)}) << qint64(1 << 20)
            << QSize(200, 200) << blue;
        QTest::newRow("a large claim on a small picture")
            << iconFile({{255, 0}, {32, 1}}, {png(8, 8, red), png(32, 32, green)}) << qint64(1 << 20)
            << QSize(32, 32) << green;
        QList<Entry> many;
        // A thousand directory entries all point at one picture.
        for (int i = 0; i < 1000; ++i)
            many.append({16, 0});
        QTest::newRow("a thousand entries on one picture")
            << iconFile(many, {png(512, 512, blue)}) << qint64(1 << 20) << QSize(512, 512) << blue;
        QTest::newRow("a bitmap beside a smaller PNG")
            << iconFile({{16, 1}, {24, 0}}, {bitmap(24, 24, red), png(16, 16, green)}) << qint64(1 << 20)
            << QSize(24, 24) << red;
        QTest::newRow("an entry beyond the end of the file")
            << iconFile({{64, 5}, {16, 0}}, {png(16, 16, green)}) << qint64(1 << 20) << QSize(16, 16)
            << green;
    }

    void iconFilesArePickedByTheirPicturesRealSize()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, maxPixels);
        QFETCH(QSize, expectedSize);
        QFETCH(QRgb, expectedColour);
        const QImage image = ImageFileReader::readLargestData(data, maxPixels);
        QCOMPARE(image.size(), expectedSize);
        // The middle pixel tells which picture was decoded, since each picture is filled with one
        // colour.
        QCOMPARE(QColor(image.pixel(image.width() / 2, image.height() / 2)).rgb(), expectedColour);
        // A dropped or imported icon file follows the same choice within the allocation limit.
        if (maxPixels == (1 << 20)) {
            QString error;
            // readData takes no pixel limit, so its result is compared only in rows with the 1 <<
            // 20 limit.
            const QImage read = ImageFileReader::readData(data, &error);
            QVERIFY2(!read.isNull(), qPrintable(error));
            QCOMPARE(read.size(), expectedSize);
        }
    }

    void iconFilesWithoutAPictureThatFitsAreRefusedUndecoded_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        // Under the 1 MB allocation limit of this test, a picture may have 262,144 pixels.
        QTest::newRow("only pictures beyond the limit")
            << iconFile({{16, 0}, {32, 0}}, {png(1024, 1024, qRgb(0, 0, 255))}) << u"too large"_s;
        QTest::newRow("a bitmap beyond the limit")
            << iconFile({{16, 0}}, {bitmap(600, 600, qRgb(0, 0, 255))}) << u"too large"_s;
        // The only entry points at picture 3 of none, so it lies beyond the file.
        QTest::newRow("no entry inside the file") << iconFile({{16, 3}}, {}) << u"holds no picture"_s;
        QTest::newRow("headers of no known kind")
            << iconFile({{16, 0}}, {QByteArray(64, 'x')}) << u"holds no picture"_s;
    }

    void iconFilesWithoutAPictureThatFitsAreRefusedUndecoded()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        // The allocation limit is in megabytes. It is restored before any check, because a failing
        // QVERIFY returns at once and would leave 1 MB for later tests.
        const int limit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(1);
        QString error;
        const QImage image = ImageFileReader::readData(data, &error);
        // Even with a pixel limit of 1 << 30, readLargestData gives a null image under the lowered
        // allocation limit.
        const QImage largest = ImageFileReader::readLargestData(data, qint64(1) << 30);
        QImageReader::setAllocationLimit(limit);
        QVERIFY(image.isNull());
        QVERIFY(largest.isNull());
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void scalablePicturesAreDrawnAtTheLargestIconSide_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("maximumSide");
        QTest::addColumn<int>("side");
        for (const QString& how : {u"file"_s, u"data"_s, u"largest data"_s, u"scalable data"_s})
            QTest::addRow("%s", qPrintable(how)) << how << false << 0 << 180;
        // A maximum of 360 still gives 180, and a maximum of 100 gives 100.
        QTest::newRow("file, read twice the icon size") << u"file"_s << false << 360 << 180;
        QTest::newRow("file, read smaller") << u"file"_s << false << 100 << 100;
        QTest::newRow("wide, in the middle of the square") << u"data"_s << true << 0 << 180;
    }

    // A drawing that declares 16 pixels is drawn at the side a link icon keeps, sharp: every pixel one of
    // its four colours (or transparent beside a wide one), the edges between them on whole pixels.
    void scalablePicturesAreDrawnAtTheLargestIconSide()
    {
        QFETCH(QString, how);
        QFETCH(bool, wide);
        QFETCH(int, maximumSide);
        QFETCH(int, side);
        const QImage image =
            readSvg(how, quartersSvg(wide), maximumSide).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(side, side));
        // The 32 × 16 drawing fitted in a 180 square becomes a 180 × 90 band starting at y 45.
        const int top = wide ? side / 4 : 0;
        const int height = wide ? side / 2 : side;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Upper and lower halves are measured from the band's top, so the split at 45 + 45
                // = 90 falls on a whole pixel.
                const bool upper = y - top < height / 2;
                const bool left = x < side / 2;
                // Rows outside the band must be fully transparent.
                const QRgb expected = y < top || y >= top + height ? qRgba(0, 0, 0, 0)
                                      : upper ? (left ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                              : (left ? qRgb(0, 0, 255) : qRgb(255, 255, 0));
                if (image.pixel(x, y) != expected)
                    QFAIL(qPrintable(u"pixel (%1, %2) is %3, expected %4"_s.arg(x)
                                         .arg(y)
                                         .arg(image.pixel(x, y), 8, 16)
                                         .arg(expected, 8, 16)));
            }
    }

    void aBrokenDrawingIsRefused()
    {
        QString error;
        // Cut to 120 characters, the text stops inside the first elements, so the XML cannot be
        // parsed.
        const QByteArray broken = quartersSvg().left(120);
        QVERIFY(ImageFileReader::readData(broken, &error).isNull());
        QVERIFY2(error.contains(u"SVG drawing is not valid"_s), qPrintable(error));
        QVERIFY(ImageFileReader::readLargestData(broken, qint64(1) << 20).isNull());
        QVERIFY(ImageFileReader::readScalableData(broken).isNull());
    }
};

QTEST_GUILESS_MAIN(TestImageFileReader)
#include "tst_ImageFileReader.moc"
