/*
 * Runs the tool's favicon command against a local HTTP server and checks what it prints, what exit
 * code it returns, which requests it made and the PNG it writes. The server and the output folder
 * are members shared by every test. initTestCase must bind the server first, and the whole case is
 * skipped if it cannot. Each test then sets the canned responses it needs, runs the tool as a
 * separate process and reads its stdout, stderr and output file. The site title on stdout and the
 * "icon from … , w x h" line on stderr come from the tool, so the tests compare them exactly.
 */
#include "LoopbackHttpServer.h"
#include "ToolProcess.h"
#include "WebIconFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A favicon of four colours in 2 × 2 pixel checks, with a transparent frame a pixel wide.
QImage checkered(int side)
{
    // The index (x / 2 + y / 2 * 3) % 4 gives each 2 × 2 block a colour unlike the blocks beside
    // it. Block (0,0) gets 0, (1,0) gets 1 and (0,1) gets 3, so any smoothing across a block edge
    // would make a mixed colour.
    const QList<QRgb> colours{qRgb(200, 30, 40), qRgb(20, 90, 220), qRgb(250, 200, 0), qRgb(30, 140, 60)};
    // ARGB32 lets the frame be fully transparent, which the tile test then expects to see replaced
    // by the background.
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool frame = x == 0 || y == 0 || x == side - 1 || y == side - 1;
            image.setPixel(x, y, frame ? qRgba(0, 0, 0, 0) : colours.at((x / 2 + y / 2 * 3) % 4));
        }
    return image;
}

// Encodes into memory, so a favicon can be built in any format Qt can write without touching the
// disk.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

class TestFavicon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void writesThePolishedIcon_data();
    void writesThePolishedIcon();
    void writesTheSharpestDeclaredIcon();
    void tilesASmallFaviconWithoutSmoothing_data();
    void tilesASmallFaviconWithoutSmoothing();
    void drawsAScalableIconAtTheLargestSide();
    void writesNothingWithoutIcon_data();
    void writesNothingWithoutIcon();
    void wrongUsage_data();
    void wrongUsage();

private:
    // The title the tool gives the site's address 127.a.b.c: its second-to-last number.
    QByteArray siteTitle() const
    {
        // A site known by its IP address is titled with the whole address.
        return m_site.address().toString().toLatin1();
    }

    // Shared by every test. Each test's serve calls set the answers the tool gets for that run.
    LoopbackHttpServer m_site;
    // Outputs are named after the data tag, so the rows of one test do not overwrite each other's
    // files.
    QTemporaryDir m_out;
};

void TestFavicon::initTestCase()
{
    // The icon is asked for without the address's port, so the site must be on port 80.
    if (!m_site.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    // Every output file is placed in this folder, so a test cannot run without it.
    QVERIFY(m_out.isValid());
}

void TestFavicon::writesThePolishedIcon_data()
{
    QTest::addColumn<QByteArray>("favicon");
    // The side the icon takes on the 80 × 80 square after being enlarged by half. The favicon's
    // own side is two thirds of it: 75 comes from 50, and 72 from 48.
    QTest::addColumn<int>("iconSide");
    QTest::addColumn<QColor>("color");

    // Icons of 48 pixels up to 80 are enlarged by half and centred on an 80 × 80 white square.
    QTest::newRow("png") << WebIconFixtures::png({50, 50}, Qt::blue) << 75 << QColor(Qt::blue);
    // The entries are 16, 48 and 32 pixels wide. Only the 48-pixel one is green, so green in the
    // result shows the largest entry was taken.
    QTest::newRow("ico, its largest entry")
        << WebIconFixtures::ico({16, 48, 32}, {Qt::red, Qt::green, Qt::blue}) << 72 << QColor(Qt::green);
}

void TestFavicon::writesThePolishedIcon()
{
    QFETCH(QByteArray, favicon);
    QFETCH(int, iconSide);
    QFETCH(QColor, color);
    // The png row is also served as image/x-icon, so the icon must be read whatever content type
    // the server declares.
    m_site.serve("/favicon.ico", CannedResponse::content(favicon, "image/x-icon"));
    const QString out = m_out.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"));

    // The page is deep in the site, yet the icon must be asked for at the site's root, as the
    // request check at the end confirms.
    const ToolRun run =
        runTool({QStringLiteral("favicon"), m_site.url(QStringLiteral("/news/today.html")).toString(), out});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, siteTitle() + '\n');
    // The stderr line reports the fetched icon's own size, before enlarging: 75 * 2 / 3 = 50 and
    // 72 * 2 / 3 = 48.
    const int side = iconSide * 2 / 3;
    QCOMPARE(run.err, "rizava-tool favicon: icon from favicon " +
                          m_site.url(QStringLiteral("/favicon.ico")).toEncoded() + ", " +
                          QByteArray::number(side) + " x " + QByteArray::number(side) + '\n');
    const QImage icon(out, "png");
    QCOMPARE(icon.size(), QSize(80, 80));
    QCOMPARE(icon.pixelColor(40, 40), color);
    // This is the top-left pixel of the icon. For 75 it is 40 - 37 = 3, inside an icon that starts
    // at 2.5. For 72 it is 40 - 36 = 4, exactly where the icon starts.
    QCOMPARE(icon.pixelColor(40 - iconSide / 2, 40 - iconSide / 2), color);
    // Two pixels further out (x = 1 for 75, x = 2 for 72) must be the white square.
    QCOMPARE(icon.pixelColor(40 - iconSide / 2 - 2, 40), QColor(Qt::white));
    QVERIFY(m_site.requestLines().contains("GET /favicon.ico HTTP/1.1"));
}

// Offers a 16-pixel favicon and a 180-pixel apple-touch-icon declared by the page. The larger
// declared one must win and be kept at 180 with no frame, which is why pixel (0, 0) must be blue.
void TestFavicon::writesTheSharpestDeclaredIcon()
{
    m_site.serve("/favicon.ico",
                 CannedResponse::content(WebIconFixtures::ico({16}, {Qt::red}), "image/x-icon"));
    // Unquoted attribute values, so the page's link must still be found without quotes.
    m_site.serve("/home",
                 CannedResponse::content("<link rel=apple-touch-icon href=/touch.png>", "text/html"));
    m_site.serve("/touch.png",
                 CannedResponse::content(WebIconFixtures::png({180, 180}, Qt::blue), "image/png"));
    const QString out = m_out.filePath(QStringLiteral("declared.png"));

    const ToolRun run =
        runTool({QStringLiteral("favicon"), m_site.url(QStringLiteral("/home")).toString(), out});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, siteTitle() + '\n');
    QCOMPARE(run.err, "rizava-tool favicon: icon from apple-touch-icon " +
                          m_site.url(QStringLiteral("/touch.png")).toEncoded() + ", 180 x 180\n");
    const QImage icon(out, "png");
    QCOMPARE(icon.size(), QSize(180, 180));
    QCOMPARE(icon.pixelColor(0, 0), QColor(Qt::blue));
}

void TestFavicon::tilesASmallFaviconWithoutSmoothing_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("side");   // the favicon's
    QTest::addColumn<int>("factor"); // how many tile pixels a side each of its pixels becomes
    QTest::addColumn<int>("tileSide");
    // 16 × 3 = 48 pixels sit in an 80-pixel tile with a margin of 16. For the 32-pixel row, 32 × 2
    // = 64 sit in 92 with a margin of 14.
    QTest::newRow("16 px png") << QByteArray("png") << 16 << 3 << 80;
    QTest::newRow("16 px ico") << QByteArray("ico") << 16 << 3 << 80;
    QTest::newRow("32 px ico") << QByteArray("ico") << 32 << 2 << 92;
}

// A site that offers only a small favicon gets a tile: the favicon's pixels as whole blocks in the middle
// of a square of one colour, and no colour that is in neither: nothing was smoothed.
void TestFavicon::tilesASmallFaviconWithoutSmoothing()
{
    QFETCH(QByteArray, format);
    QFETCH(int, side);
    QFETCH(int, factor);
    QFETCH(int, tileSide);
    const QImage favicon = checkered(side);
    m_site.serve("/favicon.ico",
                 CannedResponse::content(encoded(favicon, format.constData()), "image/x-icon"));
    const QString out = m_out.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"));

    const ToolRun run = runTool({QStringLiteral("favicon"), m_site.url(QStringLiteral("/")).toString(), out});

    QCOMPARE(run.exitCode, 0);
    // RGB32 drops alpha, so pixels compare directly with the favicon's opaque qRgb values.
    const QImage tile = QImage(out, "png").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(tile.size(), QSize(tileSide, tileSide));
    // The margin is at least 14 in every row, so the corner is always background and never a
    // favicon block.
    const QRgb background = tile.pixel(0, 0);
    QSet<QRgb> allowed{background};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (qAlpha(favicon.pixel(x, y)) == 255)
                allowed.insert(favicon.pixel(x, y));
    // The background must be a colour of its own, not white, unlike the square that larger icons
    // are centred on.
    QVERIFY(!allowed.contains(qRgb(255, 255, 255)));
    // For example, (80 - 16 × 3) / 2 = 16.
    const int offset = (tileSide - side * factor) / 2;
    for (int y = 0; y < tileSide; ++y)
        for (int x = 0; x < tileSide; ++x) {
            const QRgb pixel = tile.pixel(x, y);
            QVERIFY2(allowed.contains(pixel),
                     qPrintable(
                         QStringLiteral("pixel (%1, %2) is %3, in neither").arg(x).arg(y).arg(pixel, 8, 16)));
            // Integer division truncates toward zero, so x = offset - 1 still gives fx = 0. That
            // is why inside also tests x >= offset.
            const int fx = (x - offset) / factor;
            const int fy = (y - offset) / factor;
            const bool inside = x >= offset && y >= offset && fx < side && fy < side;
            const QRgb source = inside ? favicon.pixel(fx, fy) : qRgba(0, 0, 0, 0);
            // The transparent frame and the margin must both show the background. Every favicon
            // pixel must be a whole factor × factor block of its exact colour.
            QCOMPARE(pixel, qAlpha(source) == 255 ? source : background);
        }
}

// An SVG favicon that declares 16 pixels is drawn at 180, the largest side an icon keeps: sharp, and no
// tile.
void TestFavicon::drawsAScalableIconAtTheLargestSide()
{
    // The left half is red and the right half blue, at a declared 16 × 16.
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                           "<rect x='0' y='0' width='8' height='16' fill='#ff0000'/>"
                           "<rect x='8' y='0' width='8' height='16' fill='#0000ff'/></svg>";
    m_site.serve("/favicon.ico", CannedResponse::content(svg, "image/svg+xml"));
    const QString out = m_out.filePath(QStringLiteral("scalable.png"));

    const ToolRun run = runTool({QStringLiteral("favicon"), m_site.url(QStringLiteral("/")).toString(), out});

    QCOMPARE(run.exitCode, 0);
    // Unlike a bitmap favicon, the reported size is the drawn size.
    QVERIFY2(run.err.endsWith(", 180 x 180\n"), run.err);
    const QImage icon = QImage(out, "png").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(icon.size(), QSize(180, 180));
    // Each pixel must be exact: 8 of 16 units is exactly 90 of 180 pixels, so no column falls on
    // the edge between the two colours.
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 180; ++x)
            QCOMPARE(icon.pixel(x, y), x < 90 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
}

void TestFavicon::writesNothingWithoutIcon_data()
{
    // A null url stands for the local site's root.
    QTest::addColumn<QString>("url");
    QTest::addColumn<CannedResponse>("favicon");
    QTest::addColumn<QString>("out");
    // Whether the tool got far enough to print the site's title.
    QTest::addColumn<bool>("titled");

    const CannedResponse icon =
        CannedResponse::content(WebIconFixtures::png({32, 32}, Qt::blue), "image/png");
    QTest::newRow("no favicon") << QString() << CannedResponse::error(404) << "icon.png" << true;
    QTest::newRow("a page instead of an icon")
        << QString() << CannedResponse::content("<html></html>", "text/html") << "icon.png" << true;
    // The favicon redirects to itself, so it loops until the tool gives up.
    QTest::newRow("too many redirects")
        << QString() << CannedResponse::redirect("/favicon.ico") << "icon.png" << true;
    // An address with no host: nothing is fetched and no title is printed.
    QTest::newRow("address without host") << "mailto:someone@example.com" << icon << "icon.png" << false;
    // The icon is fetched, but the write fails because the subfolder does not exist.
    QTest::newRow("output folder missing") << QString() << icon << "missing/icon.png" << true;
}

void TestFavicon::writesNothingWithoutIcon()
{
    QFETCH(QString, url);
    QFETCH(CannedResponse, favicon);
    QFETCH(QString, out);
    QFETCH(bool, titled);
    m_site.serve("/favicon.ico", favicon);
    if (url.isNull())
        url = m_site.url(QStringLiteral("/")).toString();
    // A fresh folder for each row, so the emptiness check at the end sees only this run's output.
    const QTemporaryDir folder;

    const ToolRun run = runTool({QStringLiteral("favicon"), url, folder.filePath(out)});

    QCOMPARE(run.exitCode, 1);
    // stdout always holds one line, and it is empty when there is no title.
    QCOMPARE(run.out, (titled ? siteTitle() : QByteArray()) + '\n');
    QVERIFY2(run.err.startsWith("rizava-tool favicon: "), run.err);
    // Nothing is written, not even a partial file.
    QVERIFY(QDir(folder.path()).isEmpty());
}

void TestFavicon::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");

    // Never contacted: every row fails on its arguments alone.
    const QString url = QStringLiteral("http://www.example.com/");
    const QString out = QStringLiteral("icon.png");
    QTest::newRow("no address") << QStringList{QStringLiteral("favicon")};
    QTest::newRow("no output") << QStringList{QStringLiteral("favicon"), url};
    QTest::newRow("three arguments") << QStringList{QStringLiteral("favicon"), url, out, out};
    QTest::newRow("relative address")
        << QStringList{QStringLiteral("favicon"), QStringLiteral("example.com"), out};
    QTest::newRow("malformed address")
        << QStringList{QStringLiteral("favicon"), QStringLiteral("http://exa mple.com/"), out};
}

void TestFavicon::wrongUsage()
{
    QFETCH(QStringList, args);
    QTemporaryDir cwd;

    // Runs in an empty working folder, so a relative output would show up there if it were
    // written.
    const ToolRun run = runTool(args, cwd.path());

    // Exit code 2 marks wrong usage, while 1 marks a run that found no icon.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(!run.err.isEmpty());
    QVERIFY(QDir(cwd.path()).isEmpty());
}

// No GUI application is needed, because the tool is a separate process.
QTEST_GUILESS_MAIN(TestFavicon)
#include "tst_FaviconCommand.moc"
