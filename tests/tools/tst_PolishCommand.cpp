/*
 * Tests the polish command, which turns one picture file into a square opaque PNG. The tests run
 * the tool as a child process and also call ImageFileReader::read directly. Helpers build the
 * inputs in memory: two-coloured pictures encoded by Qt, an icon file of several sizes put
 * together by hand, and a PNG whose header claims an enormous size. Formats Qt cannot write come
 * from fixture files. All files go into one temporary folder held by the test object, each under a
 * name of its own. The tests pin the tool's exit statuses: 0 when it writes, 2 when it refuses the
 * input and 1 when it cannot write the output.
 */
#include "imaging/ImageFileReader.h"
#include "imaging/ImageOps.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <sys/stat.h>

namespace {

struct Run
{
    // Stays -1 when the tool did not finish within the timeout, so any status comparison then
    // fails.
    int status = -1;
    QString errors;
};

Run polish(const QStringList& args)
{
    QProcess tool;
    tool.start(QStringLiteral(RIZAVA_TOOL_PATH), QStringList{QStringLiteral("polish")} + args);
    // A hang returns the default Run, with status -1 and no errors.
    if (!tool.waitForFinished(60000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

// Left half red, right half blue.
QImage halves(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(Qt::blue);
    // The temporary painter ends at the semicolon, before the image is returned. With an odd
    // width, the extra column is blue.
    QPainter(&image).fillRect(0, 0, w / 2, h, Qt::red);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Writers for webp or tiff may be missing from a Qt install. The warning shows that in the log
    // instead of leaving only an unexplained failure later.
    if (!writer.write(image))
        qWarning("cannot encode %s: %s", format, qPrintable(writer.errorString()));
    return buffer.data();
}

// An icon file holding several images: the single-image files Qt writes, their directory entries
// gathered behind one header and their data offsets moved.
QByteArray iconFile(const QList<QImage>& images)
{
    // An ICO file begins with a 6-byte header (reserved, type, count), followed by one 16-byte
    // directory entry per image. Each entry holds its data's offset at byte 12.
    constexpr int headerSize = 6;
    constexpr int entrySize = 16;
    QByteArray header(headerSize, '\0');
    // Type 1 marks an icon. The count follows at byte 4.
    qToLittleEndian<quint16>(1, header.data() + 2);
    qToLittleEndian<quint16>(static_cast<quint16>(images.size()), header.data() + 4);
    QByteArray entries;
    QByteArray data;
    // With three images the data starts at 6 + 16 × 3 = 54.
    const int dataStart = headerSize + entrySize * static_cast<int>(images.size());
    for (const QImage& image : images) {
        const QByteArray single = encoded(image, "ico");
        // A single-image file has its one entry right after its header.
        QByteArray entry = single.mid(headerSize, entrySize);
        const quint32 offset = qFromLittleEndian<quint32>(entry.constData() + 12);
        // The entry's offset is rewritten to where this image's data lands in the combined file:
        // 54 for the first, then 54 plus the sizes of the earlier ones.
        qToLittleEndian<quint32>(static_cast<quint32>(dataStart + data.size()), entry.data() + 12);
        entries += entry;
        // The bytes copied are everything from the old offset onward, which is that image's data.
        data += single.mid(offset);
    }
    return header + entries + data;
}

quint32 crc32(const QByteArray& bytes)
{
    // A bitwise reflected CRC-32, which every PNG chunk carries over its type and contents.
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const char* type, const QByteArray& content)
{
    QByteArray length(4, '\0');
    // The length counts only the contents. The CRC covers the type as well.
    qToBigEndian<quint32>(static_cast<quint32>(content.size()), length.data());
    const QByteArray typed = QByteArray(type) + content;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(typed), crc.data());
    return length + typed + crc;
}

// A few dozen bytes that claim a picture of 60000 × 60000 pixels (14 GB decoded).
QByteArray pngBomb()
{
    // The IHDR body holds width, height, bit depth, colour type, then compression, filter and
    // interlace. The last three stay zero.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(60000, header.data());
    qToBigEndian<quint32>(60000, header.data() + 4);
    header[8] = 8; // bits a sample
    header[9] = 6; // RGBA
    // qCompress puts a 4-byte length before its zlib stream, and IDAT wants the bare stream. The
    // 64 zero bytes are far less than the header promises, so only a refusal based on the declared
    // size gives "too large".
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) + pngChunk("IEND", {});
}

// Formats Qt reads but does not write come as small files: halves.gif is 16 × 16, left half red, right
// half blue.
QByteArray fixture(const QString& name)
{
    // An unreadable or missing fixture gives empty bytes, which the tool then has to refuse.
    QFile file(QStringLiteral(RIZAVA_TEST_DATA "/imaging/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool near(QRgb actual, QRgb expected)
{
    // Each channel may be off by 24, which allows for JPEG and webp loss and for scaling blends.
    // Alpha must be fully opaque.
    return std::abs(qRed(actual) - qRed(expected)) <= 24 &&
           std::abs(qGreen(actual) - qGreen(expected)) <= 24 &&
           std::abs(qBlue(actual) - qBlue(expected)) <= 24 && qAlpha(actual) == 255;
}

} // namespace

class TestPolishCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void polishes_data();
    void polishes();
    void takesTheLargestIcon();
    void refuses_data();
    void refuses();
    void reportsAnUnwritableOutput();
    void readerDecodesLargeJpegsReduced();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void readerFitsLargePicturesInsideMaximumSide_data();
    void readerFitsLargePicturesInsideMaximumSide();

private:
    // Shared by every test and row. Their files are told apart by name.
    QTemporaryDir dir;
};

void TestPolishCommand::polishes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The side of the square output. redAt and fillAt are skipped when their x is negative.
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("redAt");
    QTest::addColumn<QPoint>("blueAt");
    QTest::addColumn<QPoint>("fillAt"); // a point of the square around the picture
    QTest::addColumn<QColor>("fill");
    const QImage small = halves(16, 16);
    // A picture of 16 pixels becomes a tile: each pixel a 3 × 3 block, in the middle of an 80 × 80
    // square of a colour taken from it.
    const QColor tile = ImageOps::linkIconTileColor(small);
    // The 48-pixel block starts at 16 with red up to 39, so 32 is red, 47 blue and (10, 10) lies
    // in the margin.
    QTest::newRow("png") << encoded(small, "png") << 80 << QPoint(32, 40) << QPoint(47, 40) << QPoint(10, 10)
                         << tile;
    QTest::newRow("gif") << fixture(QStringLiteral("halves.gif")) << 80 << QPoint(32, 40) << QPoint(47, 40)
                         << QPoint(10, 10) << tile;
    QTest::newRow("bmp") << encoded(small, "bmp") << 80 << QPoint(32, 40) << QPoint(47, 40) << QPoint(10, 10)
                         << tile;
    QTest::newRow("tiff") << encoded(small, "tiff") << 80 << QPoint(32, 40) << QPoint(47, 40)
                          << QPoint(10, 10) << tile;
    // A 120 × 100 picture gives a 100-pixel square with no margin colour checked.
    QTest::newRow("webp") << encoded(halves(120, 100), "webp") << 100 << QPoint(30, 50) << QPoint(70, 50)
                          << QPoint(-1, -1) << QColor();
    // A 1600 × 1200 picture comes down to a 180-pixel square.
    QTest::newRow("large jpeg, shrunk") << encoded(halves(1600, 1200), "jpeg") << 180 << QPoint(40, 90)
                                        << QPoint(140, 90) << QPoint(-1, -1) << QColor();
    QImage transparent(200, 200, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    QPainter(&transparent).fillRect(100, 0, 100, 200, Qt::blue);
    // The left half is transparent, so where it lies (30, 90) must turn white and no red is
    // checked.
    QTest::newRow("transparency on white") << encoded(transparent, "png") << 180 << QPoint(-1, -1)
                                           << QPoint(150, 90) << QPoint(30, 90) << QColor(Qt::white);
    // Drawn at the largest icon side, whatever size it declares.
    QTest::newRow("svg") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
                                       "<rect x='0' y='0' width='20' height='40' fill='#f00'/>"
                                       "<rect x='20' y='0' width='20' height='40' fill='#00f'/></svg>")
                         << 180 << QPoint(45, 90) << QPoint(135, 90) << QPoint(-1, -1) << QColor();
}

void TestPolishCommand::polishes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, side);
    QFETCH(QPoint, redAt);
    QFETCH(QPoint, blueAt);
    QFETCH(QPoint, fillAt);
    QFETCH(QColor, fill);
    // Named without an extension: the format comes from the contents.
    const QString input =
        dir.filePath(QStringLiteral("input-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    // writeFile does not ask for Truncate, so each row writes a path of its own through its data
    // tag.
    QVERIFY(writeFile(input, bytes));
    const QString output = input + QStringLiteral(".png");
    const Run run = polish({input, output});
    // Errors are compared first, so a failing status shows the tool's stderr in the failure
    // message.
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.status, 0);
    QImageReader reader(output);
    // The reader sniffs the contents, so this proves the output really is PNG and not just named
    // .png.
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage result = reader.read();
    QCOMPARE(result.size(), QSize(side, side));
    // Any transparency in the input must be flattened onto a background.
    QVERIFY(!result.hasAlphaChannel());
    if (redAt.x() >= 0)
        QVERIFY(near(result.pixel(redAt), qRgb(255, 0, 0)));
    QVERIFY(near(result.pixel(blueAt), qRgb(0, 0, 255)));
    if (fillAt.x() >= 0)
        QVERIFY(near(result.pixel(fillAt), fill.rgb()));
}

void TestPolishCommand::takesTheLargestIcon()
{
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage green(48, 48, QImage::Format_ARGB32);
    green.fill(Qt::green);
    QImage blue(32, 32, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    const QString input = dir.filePath(QStringLiteral("favicon.ico"));
    QVERIFY(writeFile(input, iconFile({red, green, blue})));
    // Checks first that Qt reads all three entries of the hand-built file, so a later failure lies
    // with the tool.
    QCOMPARE(QImageReader(input).imageCount(), 3);
    const QString output = dir.filePath(QStringLiteral("favicon.png"));
    QCOMPARE(polish({input, output}).status, 0);
    const QImage result(output);
    QCOMPARE(result.size(), QSize(80, 80));
    // 48 enlarged 1.5 times: 72 points of green in the middle, white around.
    QCOMPARE(result.pixel(40, 40), qRgb(0, 255, 0));
    // 48 × 1.5 = 72, centred in 80 from 4 to 75. So pixel 4 is green and pixels 3 and 76 are
    // white.
    QCOMPARE(result.pixel(4, 4), qRgb(0, 255, 0));
    QCOMPARE(result.pixel(3, 3), qRgb(255, 255, 255));
    QCOMPARE(result.pixel(76, 76), qRgb(255, 255, 255));
}

void TestPolishCommand::refuses_data()
{
    QTest::addColumn<QString>("name");
    // A null array, not an empty one, means no file is written.
    QTest::addColumn<QByteArray>("bytes"); // no file at all when null
    // The text to find in stderr: the file's name, or "too large" for the bomb.
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QStringLiteral("missing.png") << QByteArray()
                                  << QStringLiteral("missing.png");
    QTest::newRow("not an image") << QStringLiteral("notes.png") << QByteArray("just some words\n")
                                  << QStringLiteral("notes.png");
    // The first 60 bytes cut the PNG off inside its data.
    QTest::newRow("truncated png") << QStringLiteral("cut.png") << encoded(halves(50, 50), "png").left(60)
                                   << QStringLiteral("cut.png");
    QTest::newRow("image bomb") << QStringLiteral("bomb.png") << pngBomb() << QStringLiteral("too large");
}

void TestPolishCommand::refuses()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString input = dir.filePath(name);
    if (!bytes.isNull())
        QVERIFY(writeFile(input, bytes));
    // An earlier result at the output stays as it was.
    const QString output = dir.filePath(QStringLiteral("kept.png"));
    // Pre-filled so the test can see that a refused input leaves an existing output byte for byte
    // as it was.
    QVERIFY(writeFile(output, "earlier"));
    const Run run = polish({input, output});
    // Status 2 for every refused input, including one that does not exist.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QFile kept(output);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier"));
}

void TestPolishCommand::reportsAnUnwritableOutput()
{
    const QString input = dir.filePath(QStringLiteral("fine.png"));
    QVERIFY(writeFile(input, encoded(halves(20, 20), "png")));
    const QString output = dir.filePath(QStringLiteral("no/such/folder/out.png"));
    const Run run = polish({input, output});
    // Status 1 for an output that cannot be written, with the output path in the message and no
    // file created.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.errors.contains(output), qPrintable(run.errors));
    QVERIFY(!QFile::exists(output));
}

void TestPolishCommand::readerDecodesLargeJpegsReduced()
{
    const QString input = dir.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(writeFile(input, encoded(halves(4000, 3000), "jpeg")));
    // Decoded at an eighth: its shorter side stays at least twice the 180 the pipeline shrinks it to.
    QCOMPARE(ImageFileReader::read(input, nullptr, 360).size(), QSize(500, 375));
    // For 400, an eighth would leave 375, so a quarter is used: 1000 × 750.
    QCOMPARE(ImageFileReader::read(input, nullptr, 400).size(), QSize(1000, 750));
    // With no minimum, the picture is decoded at full size.
    QCOMPARE(ImageFileReader::read(input).size(), QSize(4000, 3000));
    QString error;
    // A missing file gives a null image and fills in the error.
    QVERIFY(ImageFileReader::read(dir.filePath(QStringLiteral("none.jpg")), &error).isNull());
    QVERIFY(!error.isEmpty());
}

void TestPolishCommand::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << QStringLiteral("fifo");
    QTest::newRow("symbolic link to an image") << QStringLiteral("symlink");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("character device") << QStringLiteral("device");
}

// A pipe that nobody writes to would hold open() for good; the tool must answer at once instead.
void TestPolishCommand::refusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    const QString target = dir.filePath(QStringLiteral("target.png"));
    QVERIFY(writeFile(target, encoded(halves(20, 20), "png")));
    QString input = dir.filePath(QStringLiteral("input-") + kind);
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(input).constData(), 0644), 0);
    else if (kind == QLatin1String("symlink"))
        QVERIFY(QFile::link(target, input));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(input));
    else
        input = QStringLiteral("/dev/zero");

    QElapsedTimer timer;
    timer.start();
    const Run run = polish({input, dir.filePath(QStringLiteral("out-") + kind + QStringLiteral(".png"))});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.errors.contains(QStringLiteral("not a regular file")), qPrintable(run.errors));
    // Twenty seconds, well under polish's 60-second timeout, so the tool must refuse promptly and
    // not merely before the hang gives up.
    QVERIFY(timer.elapsed() < 20000);
    QString error;
    // The reader refuses too, with the same words, even when called directly.
    QVERIFY(ImageFileReader::read(input, &error).isNull());
    QVERIFY2(error.contains(QStringLiteral("not a regular file")), qPrintable(error));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out-") + kind + QStringLiteral(".png"))));
}

// The maximum side is 360 and the aspect ratio is kept.
void TestPolishCommand::readerFitsLargePicturesInsideMaximumSide_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("large square png") << QSize(5000, 5000) << QByteArray("png") << QSize(360, 360);
    // 4000 × 1000 scaled by 360 / 4000 gives 360 × 90. 100 × 800 gives 45 × 360.
    QTest::newRow("wide png") << QSize(4000, 1000) << QByteArray("png") << QSize(360, 90);
    QTest::newRow("tall gif-sized bmp") << QSize(100, 800) << QByteArray("bmp") << QSize(45, 360);
    // 2 × 360 / 3000 is below one pixel, but the height still stays at 1.
    QTest::newRow("thin line keeps a pixel") << QSize(3000, 2) << QByteArray("png") << QSize(360, 1);
    QTest::newRow("small png untouched") << QSize(180, 90) << QByteArray("png") << QSize(180, 90);
    // A picture already at the limit is left as it is, just like a smaller one.
    QTest::newRow("exactly the limit") << QSize(360, 360) << QByteArray("png") << QSize(360, 360);
}

void TestPolishCommand::readerFitsLargePicturesInsideMaximumSide()
{
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    QFETCH(QSize, decoded);
    const QString input = dir.filePath(QStringLiteral("large.") + QString::fromLatin1(format));
    QVERIFY(writeFile(input, encoded(halves(size.width(), size.height()), format.constData())));
    // A minimum side of 0 leaves reduction to the maximum side of 360 alone.
    const QImage image = ImageFileReader::read(input, nullptr, 0, 360);
    QCOMPARE(image.size(), decoded);
    // Still the picture, scaled: red on the left, blue on the right.
    QVERIFY(near(image.pixel(0, image.height() / 2), qRgb(255, 0, 0)));
    QVERIFY(near(image.pixel(image.width() - 1, image.height() / 2), qRgb(0, 0, 255)));
}

QTEST_GUILESS_MAIN(TestPolishCommand)
#include "tst_PolishCommand.moc"
