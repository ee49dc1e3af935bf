#include "LoopbackHttpServer.h"
#include "WebIconFixtures.h"
#include "web/SiteIconFinder.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

using Routes = QList<std::pair<QByteArray, CannedResponse>>;
Q_DECLARE_METATYPE(Routes)
Q_DECLARE_METATYPE(SiteIconFinder::Source)

namespace {

using WebIconFixtures::png;

CannedResponse html(const QByteArray& body)
{
    return CannedResponse::content(body, "text/html; charset=utf-8");
}

CannedResponse image(QSize size, const QColor& color)
{
    return CannedResponse::content(png(size, color), "image/png");
}

CannedResponse favicon(QList<int> sides, QList<QColor> colors)
{
    return CannedResponse::content(WebIconFixtures::ico(sides, colors), "image/x-icon");
}

// Short enough for a quick test, long enough for any loopback answer that is not held back on purpose.
IconFetcher::Limits testLimits()
{
    IconFetcher::Limits limits;
    limits.timeout = std::chrono::milliseconds(2000);
    return limits;
}

QByteArray blueSquareSvg()
{
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
           "<rect x=\"2\" y=\"2\" width=\"6\" height=\"6\" fill=\"#0000ff\"/></svg>";
}

bool requested(const LoopbackHttpServer& site, const QByteArray& path)
{
    return site.requestLines().contains("GET " + path + " HTTP/1.1");
}

} // namespace

class TestSiteIconFinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choosesTheSharpestIcon_data();
    void choosesTheSharpestIcon();
    void aBigFaviconEndsTheSearch();
    void asksForTheFaviconAndThePageTogether_data();
    void asksForTheFaviconAndThePageTogether();
    void readsOnlyThePagesFirstTwoMegabytes();
    void slowCandidatesShareOneTimeBound();
    void noIconAnywhere();
    void privateNetworksOnlyFromADroppedAddressInOne_data();
    void privateNetworksOnlyFromADroppedAddressInOne();
};

void TestSiteIconFinder::choosesTheSharpestIcon_data()
{
    QTest::addColumn<Routes>("routes");
    QTest::addColumn<QString>("address");
    QTest::addColumn<SiteIconFinder::Source>("source");
    QTest::addColumn<QString>("winner");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("color");
    using Source = SiteIconFinder::Source;

    QTest::newRow("a touch icon beats a 16 px favicon")
        << Routes{{"/favicon.ico", favicon({16}, {Qt::red})},
                  {"/", html("<html><head><link rel=\"shortcut icon\" href=\"/favicon.ico\">"
                             "<link rel=\"apple-touch-icon\" href=\"/touch.png\"></head></html>")},
                  {"/touch.png", image({180, 180}, Qt::blue)}}
        << "/" << Source::TouchIcon << "/touch.png" << QSize(180, 180) << QColor(Qt::blue);
    QTest::newRow("a manifest's maskable icon beats a larger plain one")
        << Routes{{"/app/", html("<link rel=manifest href=\"../site.webmanifest\">")},
                  {"/site.webmanifest", CannedResponse::content(
                                            R"({"icons": [{"src": "icons/any-192.png", "sizes": "192x192"},
                                     {"src": "icons/mask-512.png", "sizes": "512x512", "purpose": "maskable"},
                                     {"src": "icons/mono.png", "sizes": "1024x1024", "purpose": "monochrome"},
                                     {"src": "icons/big-any.png", "sizes": "256x256", "purpose": "any"}]})",
                                            "application/manifest+json")},
                  {"/icons/any-192.png", image({192, 192}, Qt::red)},
                  {"/icons/big-any.png", image({256, 256}, Qt::yellow)},
                  {"/icons/mask-512.png", image({512, 512}, Qt::green)},
                  {"/icons/mono.png", image({1024, 1024}, Qt::black)}}
        << "/app/" << Source::ManifestIcon << "/icons/mask-512.png" << QSize(512, 512) << QColor(Qt::green);
    QTest::newRow("a manifest's largest icon when none is maskable, sizes not trusted")
        << Routes{{"/", html("<link rel=manifest href=/m.json>")},
                  {"/m.json", CannedResponse::content(R"({"icons": [{"src": "/a.png", "sizes": "512x512"},
                                                                    {"src": "/b.png", "sizes": "48x48"}]})",
                                                      "application/json")},
                  {"/a.png", image({64, 64}, Qt::red)},
                  {"/b.png", image({192, 192}, Qt::blue)}}
        << "/" << Source::ManifestIcon << "/b.png" << QSize(192, 192) << QColor(Qt::blue);
    QTest::newRow("an SVG icon drawn at 180 px")
        << Routes{{"/", html("<link rel=icon type=image/svg+xml href=/logo>")},
                  {"/logo", CannedResponse::content(blueSquareSvg(), "image/svg+xml")}}
        << "/" << Source::PageIcon << "/logo" << QSize(180, 180) << QColor(Qt::blue);
    QTest::newRow("an SVG declaring 16 px sent without its type, drawn at 180 px")
        << Routes{{"/favicon.ico", favicon({16}, {Qt::red})},
                  {"/", html("<link rel=icon href=/logo.svg>")},
                  {"/logo.svg", CannedResponse::content("<svg xmlns='http://www.w3.org/2000/svg' width='16' "
                                                        "height='16'><rect width='16' height='16' "
                                                        "fill='#0000ff'/></svg>",
                                                        "application/octet-stream")}}
        << "/" << Source::PageIcon << "/logo.svg" << QSize(180, 180) << QColor(Qt::blue);
    QTest::newRow("broken, HTML, missing, tiny and wide icons leave the favicon")
        << Routes{{"/favicon.ico", favicon({16, 32}, {Qt::red, Qt::magenta})},
                  {"/", html("<link rel=icon sizes=192x192 href=/missing.png>"
                             "<link rel=icon sizes=180x180 href=/login.png>"
                             "<link rel=icon sizes=152x152 href=/broken.png>"
                             "<link rel=icon sizes=120x120 href=/tiny.png>"
                             "<link rel=icon sizes=96x96 href=/wide.png>"
                             "<link rel=manifest href=/broken.json>")},
                  {"/login.png", html("<!DOCTYPE html><html><body>Please log in</body></html>")},
                  {"/broken.png", CannedResponse::content(png({180, 180}, Qt::blue).left(60), "image/png")},
                  {"/tiny.png", image({12, 12}, Qt::blue)},
                  {"/wide.png", image({300, 100}, Qt::blue)},
                  {"/broken.json", CannedResponse::content("{\"icons\": [", "application/json")}}
        << "/" << Source::Favicon << "/favicon.ico" << QSize(32, 32) << QColor(Qt::magenta);
    QTest::newRow("an equal icon does not beat the favicon")
        << Routes{{"/favicon.ico", favicon({48}, {Qt::red})},
                  {"/", html("<link rel=apple-touch-icon href=/touch.png>")},
                  {"/touch.png", image({48, 48}, Qt::blue)}}
        << "/" << Source::Favicon << "/favicon.ico" << QSize(48, 48) << QColor(Qt::red);
    QTest::newRow("the root touch icon when the page declares none")
        << Routes{{"/favicon.ico", favicon({16}, {Qt::red})},
                  {"/", html("<html><head><title>Home</title></head></html>")},
                  {"/apple-touch-icon.png", image({180, 180}, Qt::green)}}
        << "/" << Source::RootTouchIcon << "/apple-touch-icon.png" << QSize(180, 180) << QColor(Qt::green);
    QTest::newRow("a declared icon keeps its place though the root touch icon is larger")
        << Routes{{"/favicon.ico", favicon({16}, {Qt::red})},
                  {"/", html("<link rel=icon sizes=64x64 href=/icon.png>")},
                  {"/icon.png", image({64, 64}, Qt::blue)},
                  {"/apple-touch-icon.png", image({180, 180}, Qt::green)}}
        << "/" << Source::PageIcon << "/icon.png" << QSize(64, 64) << QColor(Qt::blue);
    QTest::newRow("a manifest's icon keeps its place though the root touch icon is larger")
        << Routes{{"/", html("<link rel=manifest href=/m.json>")},
                  {"/m.json",
                   CannedResponse::content(R"({"icons": [{"src": "/a.png"}]})", "application/json")},
                  {"/a.png", image({96, 96}, Qt::blue)},
                  {"/apple-touch-icon.png", image({180, 180}, Qt::green)}}
        << "/" << Source::ManifestIcon << "/a.png" << QSize(96, 96) << QColor(Qt::blue);
    QTest::newRow("the root touch icon when the manifest lists no icons")
        << Routes{{"/favicon.ico", favicon({16}, {Qt::red})},
                  {"/", html("<link rel=manifest href=/m.json>")},
                  {"/m.json", CannedResponse::content(R"({"icons": []})", "application/json")},
                  {"/apple-touch-icon.png", image({180, 180}, Qt::green)}}
        << "/" << Source::RootTouchIcon << "/apple-touch-icon.png" << QSize(180, 180) << QColor(Qt::green);
    QTest::newRow("the root touch icon declared by the page is the page's")
        << Routes{{"/favicon.ico", favicon({16}, {Qt::red})},
                  {"/", html("<link rel=apple-touch-icon href=/apple-touch-icon.png>")},
                  {"/apple-touch-icon.png", image({180, 180}, Qt::green)}}
        << "/" << Source::TouchIcon << "/apple-touch-icon.png" << QSize(180, 180) << QColor(Qt::green);
    QTest::newRow("a redirected page's links resolved against its base")
        << Routes{{"/start", CannedResponse::redirect("/docs/page.html", 301)},
                  {"/docs/page.html",
                   html("<head><base href=\"/assets/\"><link rel=icon sizes=96x96 href=icon.png>")},
                  {"/docs/icon.png", image({96, 96}, Qt::red)},
                  {"/assets/icon.png", image({96, 96}, Qt::blue)}}
        << "/start" << Source::PageIcon << "/assets/icon.png" << QSize(96, 96) << QColor(Qt::blue);
    QTest::newRow("the declared order decides between equals")
        << Routes{{"/", html("<link rel=icon href=/first.png><link rel=icon href=/second.png>")},
                  {"/first.png", image({120, 120}, Qt::red)},
                  {"/second.png", image({120, 120}, Qt::blue)}}
        << "/" << Source::PageIcon << "/first.png" << QSize(120, 120) << QColor(Qt::red);
}

void TestSiteIconFinder::choosesTheSharpestIcon()
{
    QFETCH(Routes, routes);
    QFETCH(QString, address);
    QFETCH(SiteIconFinder::Source, source);
    QFETCH(QString, winner);
    QFETCH(QSize, size);
    QFETCH(QColor, color);
    LoopbackHttpServer site;
    if (!site.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    for (const auto& [path, response] : routes)
        site.serve(path, response);

    IconFetcher fetcher(testLimits());
    const SiteIconFinder::Found found = SiteIconFinder(fetcher).find(site.url(address));

    QCOMPARE(found.source, source);
    QCOMPARE(found.url, site.url(winner));
    QCOMPARE(found.image.size(), size);
    QCOMPARE(found.image.pixelColor(size.width() / 2, size.height() / 2), color);
    QVERIFY2(found.description().contains(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())),
             qPrintable(found.description()));
}

void TestSiteIconFinder::aBigFaviconEndsTheSearch()
{
    LoopbackHttpServer site;
    if (!site.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    site.serve("/favicon.ico", favicon({16, 96, 32}, {Qt::red, Qt::green, Qt::blue}));
    site.serve("/", html("<link rel=apple-touch-icon href=/touch.png>"));
    site.serve("/touch.png", image({180, 180}, Qt::blue));

    IconFetcher fetcher(testLimits());
    const SiteIconFinder::Found found = SiteIconFinder(fetcher).find(site.url(QStringLiteral("/")));
    IconFetcher today(testLimits());
    const QImage favicon = today.fetch(site.url(QStringLiteral("/favicon.ico"))).image;

    QCOMPARE(found.source, SiteIconFinder::Source::Favicon);
    QCOMPARE(found.image, favicon);
    QCOMPARE(found.image.size(), QSize(96, 96));
    // The page, asked for beside the favicon, is dropped unread: nothing it declares is fetched.
    QCOMPARE(site.requestLines().count("GET /favicon.ico HTTP/1.1"), 2);
    QVERIFY(!requested(site, "/touch.png"));
}

void TestSiteIconFinder::asksForTheFaviconAndThePageTogether_data()
{
    QTest::addColumn<Routes>("routes");
    QTest::addColumn<SiteIconFinder::Source>("source");
    QTest::addColumn<int>("boundMs");
    using Source = SiteIconFinder::Source;
    const auto slow = [](CannedResponse response, int ms) {
        response.delay = std::chrono::milliseconds(ms);
        return response;
    };

    // Each bound lies well below the time the requests would take one after the other.
    QTest::newRow("a slow small favicon and a slow page: waited for together")
        << Routes{{"/favicon.ico", slow(favicon({16}, {Qt::red}), 800)},
                  {"/", slow(html("<link rel=apple-touch-icon href=/touch.png>"), 800)},
                  {"/touch.png", image({180, 180}, Qt::blue)}}
        << Source::TouchIcon << 1400;
    QTest::newRow("the root touch icon asked for while the favicon comes")
        << Routes{{"/favicon.ico", slow(favicon({16}, {Qt::red}), 800)},
                  {"/", html("<title>Home</title>")},
                  {"/apple-touch-icon.png", slow(image({180, 180}, Qt::green), 700)}}
        << Source::RootTouchIcon << 1300;
    QTest::newRow("the root touch icon asked for with a slow page")
        << Routes{{"/favicon.ico", favicon({16}, {Qt::red})},
                  {"/", slow(html("<title>Home</title>"), 700)},
                  {"/apple-touch-icon.png", slow(image({180, 180}, Qt::green), 700)}}
        << Source::RootTouchIcon << 1150;
    QTest::newRow("a slow page naming the root touch icon, a slow root touch icon")
        << Routes{{"/favicon.ico", favicon({16}, {Qt::red})},
                  {"/", slow(html("<link rel=apple-touch-icon href=/apple-touch-icon.png>"), 700)},
                  {"/apple-touch-icon.png", slow(image({180, 180}, Qt::green), 700)}}
        << Source::TouchIcon << 1150;
    QTest::newRow("a big favicon does not wait for a slow page")
        << Routes{{"/favicon.ico", favicon({96}, {Qt::red})},
                  {"/", slow(html("<link rel=apple-touch-icon href=/touch.png>"), 1500)},
                  {"/touch.png", image({180, 180}, Qt::blue)}}
        << Source::Favicon << 1000;
}

void TestSiteIconFinder::asksForTheFaviconAndThePageTogether()
{
    QFETCH(Routes, routes);
    QFETCH(SiteIconFinder::Source, source);
    QFETCH(int, boundMs);
    LoopbackHttpServer site;
    if (!site.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    for (const auto& [path, response] : routes)
        site.serve(path, response);

    IconFetcher fetcher(testLimits());
    QElapsedTimer clock;
    clock.start();
    const SiteIconFinder::Found found = SiteIconFinder(fetcher).find(site.url(QStringLiteral("/")));
    const qint64 elapsed = clock.elapsed();

    QCOMPARE(found.source, source);
    QVERIFY2(elapsed < boundMs, qPrintable(QString::number(elapsed)));
    // Asking early never means asking twice.
    const QList<QByteArray> lines = site.requestLines();
    for (const QByteArray& line : lines)
        QVERIFY2(lines.count(line) == 1, line.constData());
}

void TestSiteIconFinder::readsOnlyThePagesFirstTwoMegabytes()
{
    LoopbackHttpServer site;
    if (!site.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    const QByteArray filler = "<p>" + QByteArray(3 * 1024 * 1024, 'x') + "</p>";
    site.serve("/", html("<link rel=icon sizes=64x64 href=/early.png>" + filler +
                         "<link rel=icon sizes=512x512 href=/late.png>"));
    site.serve("/early.png", image({64, 64}, Qt::blue));
    site.serve("/late.png", image({512, 512}, Qt::red));

    IconFetcher fetcher(testLimits());
    const SiteIconFinder::Found found = SiteIconFinder(fetcher).find(site.url(QStringLiteral("/")));

    QCOMPARE(found.url, site.url(QStringLiteral("/early.png")));
    QCOMPARE(found.image.size(), QSize(64, 64));
    QVERIFY(!requested(site, "/late.png"));
}

void TestSiteIconFinder::slowCandidatesShareOneTimeBound()
{
    LoopbackHttpServer site;
    if (!site.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    site.serve("/favicon.ico", favicon({16}, {Qt::red}));
    site.serve("/",
               html("<link rel=icon sizes=100x100 href=/d.png><link rel=icon sizes=180x180 href=/a.png>"
                    "<link rel=icon sizes=160x160 href=/b.png><link rel=icon sizes=140x140 href=/c.png>"));
    // Each well within the bound, together far beyond it.
    const QList<std::pair<QByteArray, int>> slow = {
        {"/a.png", 180}, {"/b.png", 160}, {"/c.png", 140}, {"/d.png", 100}};
    for (const auto& [path, side] : slow) {
        CannedResponse response = image({side, side}, Qt::blue);
        response.delay = std::chrono::milliseconds(700);
        site.serve(path, response);
    }

    IconFetcher fetcher(testLimits());
    QElapsedTimer clock;
    clock.start();
    const SiteIconFinder::Found found = SiteIconFinder(fetcher).find(site.url(QStringLiteral("/")));
    const qint64 elapsed = clock.elapsed();

    // The most promising first: the 180 px icon was had before the bound, the last one never asked for.
    QCOMPARE(found.url, site.url(QStringLiteral("/a.png")));
    QVERIFY2(elapsed < 2000 + 300, qPrintable(QString::number(elapsed)));
    QVERIFY(requested(site, "/c.png"));
    QVERIFY(!requested(site, "/d.png"));
}

void TestSiteIconFinder::noIconAnywhere()
{
    LoopbackHttpServer site;
    if (!site.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    site.serve("/", html("<title>No icons</title>"));

    IconFetcher fetcher(testLimits());
    const SiteIconFinder::Found found = SiteIconFinder(fetcher).find(site.url(QStringLiteral("/")));

    QVERIFY(found.image.isNull());
    QCOMPARE(found.source, SiteIconFinder::Source::None);
    QCOMPARE(found.faviconOutcome, IconFetcher::Outcome::HttpError);
    // The favicon, the page and the root touch icon are asked for together, in no set order.
    QList<QByteArray> lines = site.requestLines();
    std::sort(lines.begin(), lines.end());
    QCOMPARE(lines, (QList<QByteArray>{"GET / HTTP/1.1", "GET /apple-touch-icon.png HTTP/1.1",
                                       "GET /favicon.ico HTTP/1.1"}));
}

void TestSiteIconFinder::privateNetworksOnlyFromADroppedAddressInOne_data()
{
    // Tests reach only loopback addresses: the ranges given stand for the private networks, so that the
    // dropped site on 127.a.b.c is on the internet or not as a row says, and the server on 127.0.0.1
    // (also reached as "localhost") stands for a router or a metadata service.
    QTest::addColumn<QStringList>("privateRanges");
    QTest::addColumn<bool>("reached");
    QTest::newRow("dropped in a private network: every address")
        << QStringList{u"127.0.0.0/8"_s, u"::1/128"_s} << true;
    QTest::newRow("dropped on the internet: none in a private network")
        << QStringList{u"127.0.0.1/32"_s, u"::1/128"_s} << false;
    QTest::newRow("nothing private: names looked up and connected to by address") << QStringList{} << true;
}

void TestSiteIconFinder::privateNetworksOnlyFromADroppedAddressInOne()
{
    QFETCH(QStringList, privateRanges);
    QFETCH(bool, reached);
    LoopbackHttpServer site;
    if (!site.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    LoopbackHttpServer inside;
    QVERIFY(inside.listen());
    const QByteArray port = QByteArray::number(inside.port());
    // The favicon redirects inside by name, the page names icons there by address and by name.
    site.serve("/favicon.ico", CannedResponse::redirect("http://localhost:" + port + "/redirected.png"));
    site.serve("/", html("<link rel=icon sizes=32x32 href=/own.png>"
                         "<link rel=icon sizes=64x64 href=http://127.0.0.1:" +
                         port +
                         "/literal.png>"
                         "<link rel=icon sizes=128x128 href=http://localhost:" +
                         port + "/named.png>"));
    site.serve("/own.png", image({32, 32}, Qt::red));
    inside.serve("/redirected.png", image({16, 16}, Qt::green));
    inside.serve("/literal.png", image({64, 64}, Qt::green));
    inside.serve("/named.png", image({128, 128}, Qt::blue));

    IconFetcher::Limits limits = testLimits();
    QList<PrivateNetworks::Subnet> subnets;
    for (const QString& range : privateRanges)
        subnets.append(QHostAddress::parseSubnet(range));
    limits.privateNetworks = PrivateNetworks(subnets);
    IconFetcher fetcher(limits);
    const SiteIconFinder::Found found = SiteIconFinder(fetcher).find(site.url(u"/"_s));

    if (reached) {
        QCOMPARE(found.url, QUrl(u"http://localhost:"_s + QString::fromLatin1(port) + u"/named.png"_s));
        QCOMPARE(found.image.size(), QSize(128, 128));
        QVERIFY(requested(inside, "/redirected.png"));
        QVERIFY(requested(inside, "/literal.png"));
        // Connected to by address or not, the server hears the name it was asked for by.
        const QList<QByteArray> heads = inside.requestHeads();
        QVERIFY(std::any_of(heads.begin(), heads.end(), [&](const QByteArray& head) {
            return head.startsWith("GET /named.png ") &&
                   head.toLower().contains("\r\nhost: localhost:" + port);
        }));
    } else {
        QCOMPARE(found.url, site.url(u"/own.png"_s));
        QCOMPARE(found.image.size(), QSize(32, 32));
        QCOMPARE(found.faviconOutcome, IconFetcher::Outcome::PrivateAddress);
        QCOMPARE(inside.requestLines(), QList<QByteArray>());
    }
}

QTEST_GUILESS_MAIN(TestSiteIconFinder)
#include "tst_SiteIconFinder.moc"
