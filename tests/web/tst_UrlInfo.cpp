#include "LoopbackHttpServer.h"
#include "WebIconFixtures.h"
#include "web/UrlInfo.h"

#include <QTest>

class TestUrlInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bestTitle_data();
    void bestTitle();
    void bestIconUrl_data();
    void bestIconUrl();
    void bestIconFetchesTheSitesFavicon();
    void bestIconAsksOnceWhenThereIsNone();
};

void TestUrlInfo::bestTitle_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");

    const QString none;
    QTest::newRow("www, example, com") << "http://www.example.com/index.html"
                                       << "Example";
    QTest::newRow("two components") << "https://example.com"
                                    << "Example";
    QTest::newRow("sub-domain") << "http://mail.example.org/inbox"
                                << "Example";
    QTest::newRow("two-part country ending") << "http://news.example.co.uk/"
                                             << "Co";
    QTest::newRow("single component") << "http://localhost:8080/" << none;
    QTest::newRow("final dot") << "http://example.com./"
                               << "Com";
    QTest::newRow("IP address is the whole title") << "http://192.168.1.20/admin"
                                                   << "192.168.1.20";
    QTest::newRow("router, port left out") << "http://192.168.1.1:8080/"
                                           << "192.168.1.1";
    QTest::newRow("mixed case") << "http://www.eBay.com/"
                                << "Ebay";
    QTest::newRow("hyphen is no word break") << "http://my-site.net/"
                                             << "My-site";
    QTest::newRow("leading digit") << "http://2example.net/"
                                   << "2example";
    QTest::newRow("port, user and path left out") << "ftp://user:secret@files.example.org:2121/pub"
                                                  << "Example";
    QTest::newRow("international host") << "https://www.bücher.de/"
                                        << "Bücher";
    QTest::newRow("mail address") << "mailto:someone@example.com" << none;
    QTest::newRow("file") << "file:///home/user/page.html" << none;
    QTest::newRow("IPv6 address") << "http://[2001:db8::1]/"
                                  << "2001:db8::1";
    QTest::newRow("empty host") << "http:///favicon.ico" << none;
}

void TestUrlInfo::bestTitle()
{
    QFETCH(QString, url);
    QFETCH(QString, title);

    const QString best = UrlInfo::bestTitle(QUrl(url));

    QCOMPARE(best, title);
    QCOMPARE(best.isNull(), title.isNull());
}

void TestUrlInfo::bestIconUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("iconUrl");

    const QString none;
    QTest::newRow("same scheme and host") << "http://www.example.com/index.html"
                                          << "http://www.example.com/favicon.ico";
    QTest::newRow("port, path, query and fragment left out")
        << "https://example.com:8443/news/today.html?page=2#top"
        << "https://example.com/favicon.ico";
    QTest::newRow("user and password left out") << "http://user:secret@example.com/"
                                                << "http://example.com/favicon.ico";
    QTest::newRow("ftp stays ftp") << "ftp://files.example.org/pub/"
                                   << "ftp://files.example.org/favicon.ico";
    QTest::newRow("international host in its ASCII form") << "https://www.bücher.de/"
                                                          << "https://www.xn--bcher-kva.de/favicon.ico";
    QTest::newRow("IPv6 address") << "http://[2001:db8::1]:8080/x"
                                  << "http://[2001:db8::1]/favicon.ico";
    QTest::newRow("mail address") << "mailto:someone@example.com" << none;
    QTest::newRow("no host") << "file:///home/user/page.html" << none;
    QTest::newRow("relative") << "example.com/index.html" << none;
}

void TestUrlInfo::bestIconUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, iconUrl);

    const QUrl best = UrlInfo::bestIconUrl(QUrl(url));

    if (iconUrl.isNull())
        QVERIFY2(!best.isValid(), qPrintable(best.toString()));
    else
        QCOMPARE(best.toString(QUrl::FullyEncoded), iconUrl);
}

void TestUrlInfo::bestIconFetchesTheSitesFavicon()
{
    LoopbackHttpServer site;
    if (!site.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    site.serve("/favicon.ico",
               CannedResponse::content(WebIconFixtures::ico({16, 32}, {Qt::red, Qt::blue}), "image/x-icon"));

    // The page's own port is left out: the icon is asked for at port 80, where the site listens.
    const QUrl page(QStringLiteral("http://%1:8123/news/today.html?page=2").arg(site.address().toString()));
    const QImage icon = UrlInfo::bestIcon(page);

    QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(icon.pixelColor(16, 16), QColor(Qt::blue));
    QCOMPARE(site.requestLines(), QList<QByteArray>{"GET /favicon.ico HTTP/1.1"});
}

void TestUrlInfo::bestIconAsksOnceWhenThereIsNone()
{
    LoopbackHttpServer site;
    if (!site.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    site.serve("/index.html", CannedResponse::content("<link rel=\"icon\" href=\"/icon.png\">", "text/html"));
    site.serve("/icon.png", CannedResponse::content(WebIconFixtures::png({16, 16}, Qt::red), "image/png"));

    const QImage icon = UrlInfo::bestIcon(site.url(QStringLiteral("/index.html")));

    QVERIFY(icon.isNull());
    QCOMPARE(site.requestLines(), QList<QByteArray>{"GET /favicon.ico HTTP/1.1"});
}

QTEST_GUILESS_MAIN(TestUrlInfo)
#include "tst_UrlInfo.moc"
