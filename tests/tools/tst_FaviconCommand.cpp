#include "LoopbackHttpServer.h"
#include "ToolProcess.h"
#include "WebIconFixtures.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class TestFavicon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void writesThePolishedIcon_data();
    void writesThePolishedIcon();
    void writesTheSharpestDeclaredIcon();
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

    LoopbackHttpServer m_site;
    QTemporaryDir m_out;
};

void TestFavicon::initTestCase()
{
    // The icon is asked for without the address's port, so the site must be on port 80.
    if (!m_site.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    QVERIFY(m_out.isValid());
}

void TestFavicon::writesThePolishedIcon_data()
{
    QTest::addColumn<QByteArray>("favicon");
    QTest::addColumn<int>("iconSide");
    QTest::addColumn<QColor>("color");

    // Small icons are enlarged by half and centred on an 80 × 80 white square.
    QTest::newRow("png") << WebIconFixtures::png({32, 32}, Qt::blue) << 48 << QColor(Qt::blue);
    QTest::newRow("ico, its largest entry")
        << WebIconFixtures::ico({16, 48, 32}, {Qt::red, Qt::green, Qt::blue}) << 72 << QColor(Qt::green);
}

void TestFavicon::writesThePolishedIcon()
{
    QFETCH(QByteArray, favicon);
    QFETCH(int, iconSide);
    QFETCH(QColor, color);
    m_site.serve("/favicon.ico", CannedResponse::content(favicon, "image/x-icon"));
    const QString out = m_out.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"));

    const ToolRun run =
        runTool({QStringLiteral("favicon"), m_site.url(QStringLiteral("/news/today.html")).toString(), out});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, siteTitle() + '\n');
    const int side = iconSide * 2 / 3;
    QCOMPARE(run.err, "rizava-tool favicon: icon from favicon " +
                          m_site.url(QStringLiteral("/favicon.ico")).toEncoded() + ", " +
                          QByteArray::number(side) + " x " + QByteArray::number(side) + '\n');
    const QImage icon(out, "png");
    QCOMPARE(icon.size(), QSize(80, 80));
    QCOMPARE(icon.pixelColor(40, 40), color);
    QCOMPARE(icon.pixelColor(40 - iconSide / 2, 40 - iconSide / 2), color);
    QCOMPARE(icon.pixelColor(40 - iconSide / 2 - 2, 40), QColor(Qt::white));
    QVERIFY(m_site.requestLines().contains("GET /favicon.ico HTTP/1.1"));
}

void TestFavicon::writesTheSharpestDeclaredIcon()
{
    m_site.serve("/favicon.ico",
                 CannedResponse::content(WebIconFixtures::ico({16}, {Qt::red}), "image/x-icon"));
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

void TestFavicon::writesNothingWithoutIcon_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<CannedResponse>("favicon");
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("titled");

    const CannedResponse icon =
        CannedResponse::content(WebIconFixtures::png({32, 32}, Qt::blue), "image/png");
    QTest::newRow("no favicon") << QString() << CannedResponse::error(404) << "icon.png" << true;
    QTest::newRow("a page instead of an icon")
        << QString() << CannedResponse::content("<html></html>", "text/html") << "icon.png" << true;
    QTest::newRow("too many redirects")
        << QString() << CannedResponse::redirect("/favicon.ico") << "icon.png" << true;
    QTest::newRow("address without host") << "mailto:someone@example.com" << icon << "icon.png" << false;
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
    const QTemporaryDir folder;

    const ToolRun run = runTool({QStringLiteral("favicon"), url, folder.filePath(out)});

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, (titled ? siteTitle() : QByteArray()) + '\n');
    QVERIFY2(run.err.startsWith("rizava-tool favicon: "), run.err);
    QVERIFY(QDir(folder.path()).isEmpty());
}

void TestFavicon::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");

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

    const ToolRun run = runTool(args, cwd.path());

    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(!run.err.isEmpty());
    QVERIFY(QDir(cwd.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestFavicon)
#include "tst_FaviconCommand.moc"
