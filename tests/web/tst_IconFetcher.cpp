/*
 * Drives IconFetcher against a loopback HTTP server whose canned answers cover images, error
 * pages, oversized and endless bodies, stalls, redirect chains and refused redirect targets.
 * initTestCase registers each path once on the shared server before any test runs. Each test then
 * builds a fetcher from limits with a one-second timeout and checks the outcome and image of a
 * single fetch. The server also records request lines and heads, which let tests see whether a
 * request reached it and which headers it carried. redirectPolicy calls
 * IconTransport::redirectAllowed directly, with no network.
 */
#include "LoopbackHttpServer.h"
#include "WebIconFixtures.h"
#include "web/IconFetcher.h"

#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(IconFetcher::Outcome)

namespace {

// The body length the size-bound rows are built around is 2 * 1024 * 1024 = 2,097,152 bytes: one
// file is exactly that long and another is one byte longer.
constexpr qint64 twoMegabytes = 2 * 1024 * 1024;
// The redirect statuses cycled through by the /hop chain.
const QList<int> redirectStatuses = {301, 302, 303, 307, 308};

// Short enough for a quick test, long enough for any loopback answer that is not held back on purpose.
IconFetcher::Limits testLimits()
{
    IconFetcher::Limits limits;
    limits.timeout = std::chrono::milliseconds(1000);
    return limits;
}

// Returns the image followed by zero bytes up to size bytes in all; for a 20 × 20 PNG and
// twoMegabytes, the result is exactly 2,097,152 bytes long.
QByteArray padded(QByteArray image, qint64 size)
{
    // Readers stop at the image's end, so what follows it is only weight.
    image.append(QByteArray(size - image.size(), '\0'));
    return image;
}

} // namespace

class TestIconFetcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fetchesImages_data();
    void fetchesImages();
    void givesNoImage_data();
    void givesNoImage();
    void refusesAddressesThatAreNotWeb_data();
    void refusesAddressesThatAreNotWeb();
    void givesNoImageWhenNoServerAnswers();
    void asksForTheBodyUncompressed();
    void redirectPolicy_data();
    void redirectPolicy();
    void privateNetworksOnlyFromAnAddressInOne_data();
    void privateNetworksOnlyFromAnAddressInOne();

private:
    // One server for the whole class, filled in initTestCase; a test may add paths of its own, as
    // asksForTheBodyUncompressed does.
    LoopbackHttpServer m_server;
};

void TestIconFetcher::initTestCase()
{
    // Listening comes first: the redirect targets below are built from m_server.url, which needs
    // the bound port.
    QVERIFY(m_server.listen());
    using WebIconFixtures::png;
    m_server.serve("/icon.png", CannedResponse::content(png({32, 32}, Qt::blue), "image/png"));
    // Three ICO entries, 16, 48 and 32 pixels square, coloured red, green and blue in that order.
    // The fetch rows expect the 48 green one, or the 32 blue one when the pixel bound is 40 × 40.
    m_server.serve("/icon.ico",
                   CannedResponse::content(WebIconFixtures::ico({16, 48, 32}, {Qt::red, Qt::green, Qt::blue}),
                                           "image/x-icon"));
    m_server.serve("/icon.gif", CannedResponse::content(WebIconFixtures::redPixelGif(), "image/gif"));
    // A PNG served under an .ico name and an ICO content type, to show that the format is read
    // from the bytes.
    m_server.serve("/says-png-is-ico.ico", CannedResponse::content(png({24, 24}, Qt::blue), "image/x-icon"));
    m_server.serve("/exactly-two-megabytes.png",
                   CannedResponse::content(padded(png({20, 20}, Qt::blue), twoMegabytes), "image/png"));
    m_server.serve("/over-two-megabytes.png",
                   CannedResponse::content(padded(png({20, 20}, Qt::blue), twoMegabytes + 1), "image/png"));

    // /hop/n answers with the n-th redirect before /icon.png, each with another redirect status.
    for (int hop = 1; hop <= 6; ++hop) {
        // Hop 1 uses index 1 % 5 = 1 (302), hops 2 to 4 use 303, 307 and 308, and hop 5 wraps to
        // index 0 (301). So /hop/5 passes through all five statuses, and /hop/6 adds a sixth
        // redirect with 302.
        const QByteArray next = hop == 1 ? "/icon.png" : "/hop/" + QByteArray::number(hop - 1);
        m_server.serve("/hop/" + QByteArray::number(hop),
                       CannedResponse::redirect(m_server.url(QString::fromLatin1(next)).toEncoded(),
                                                redirectStatuses.at(hop % redirectStatuses.size())));
    }
    // ../icon.png resolved against /relative/start lands on /icon.png.
    m_server.serve("/relative/start", CannedResponse::redirect("../icon.png"));
    // Redirects to itself, so only the redirect count can end the fetch.
    m_server.serve("/loop", CannedResponse::redirect("/loop"));
    m_server.serve("/to-file", CannedResponse::redirect("file:///etc/hostname"));
    m_server.serve("/to-ftp", CannedResponse::redirect("ftp://127.0.0.1/icon.png"));
    // A redirect status with no target, which the rows expect to end as an HTTP error.
    m_server.serve("/redirect-without-target", CannedResponse::error(302));

    // A valid image body with a 404 status: the status alone must make it an HTTP error.
    CannedResponse missingWithImage = CannedResponse::content(png({32, 32}, Qt::blue), "image/png");
    missingWithImage.status = 404;
    m_server.serve("/missing-with-image.png", missingWithImage);
    m_server.serve("/page.html",
                   CannedResponse::content("<html><head><title>Home</title></head></html>", "text/html"));
    m_server.serve("/bomb.png", CannedResponse::content(WebIconFixtures::pngBomb(20000, 20000), "image/png"));

    // The Stall, Trickle and Endless delivery modes; the rows expect TimedOut, TimedOut and
    // TooLarge for them.
    CannedResponse stall;
    stall.delivery = CannedResponse::Delivery::Stall;
    m_server.serve("/stall", stall);
    CannedResponse trickle = CannedResponse::content(png({32, 32}, Qt::blue), "image/png");
    trickle.delivery = CannedResponse::Delivery::Trickle;
    m_server.serve("/trickle.png", trickle);
    // Endless keeps sending, so only the size bound ends this fetch, with TooLarge.
    CannedResponse endless = CannedResponse::content("0123456789abcdef", "image/png");
    endless.delivery = CannedResponse::Delivery::Endless;
    m_server.serve("/endless.png", endless);
    // Each hop well within the time bound, the chain beyond it.
    for (int hop = 1; hop <= 5; ++hop) {
        const QByteArray next = hop == 1 ? "/icon.png" : "/slow-hop/" + QByteArray::number(hop - 1);
        CannedResponse slowHop = CannedResponse::redirect(next);
        // Five hops make 5 × 300 ms = 1500 ms, past the 1000 ms of testLimits, so a TimedOut
        // result shows that the time bound covers the whole chain rather than each request.
        slowHop.delay = std::chrono::milliseconds(300);
        m_server.serve("/slow-hop/" + QByteArray::number(hop), slowHop);
    }
}

void TestIconFetcher::fetchesImages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("maxImagePixels");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("color");

    // The default pixel bound, so only the ICO row that lowers it is affected.
    const qint64 anySize = testLimits().maxImagePixels;
    QTest::newRow("png") << "/icon.png" << anySize << QSize(32, 32) << QColor(Qt::blue);
    QTest::newRow("ico gives its largest entry")
        << "/icon.ico" << anySize << QSize(48, 48) << QColor(Qt::green);
    // 40 × 40 = 1600 pixels rules out the 48 × 48 entry (2304) and leaves 32 × 32 as the largest
    // allowed.
    QTest::newRow("ico entries above the pixel bound are passed over")
        << "/icon.ico" << qint64(40 * 40) << QSize(32, 32) << QColor(Qt::blue);
    QTest::newRow("gif") << "/icon.gif" << anySize << QSize(1, 1) << QColor(Qt::red);
    QTest::newRow("format told by the content, not the name")
        << "/says-png-is-ico.ico" << anySize << QSize(24, 24) << QColor(Qt::blue);
    QTest::newRow("body of exactly the size bound")
        << "/exactly-two-megabytes.png" << anySize << QSize(20, 20) << QColor(Qt::blue);
    // Five redirects succeed, while six, in givesNoImage, do not.
    QTest::newRow("five redirects of every kind") << "/hop/5" << anySize << QSize(32, 32) << QColor(Qt::blue);
    QTest::newRow("relative redirect") << "/relative/start" << anySize << QSize(32, 32) << QColor(Qt::blue);
}

void TestIconFetcher::fetchesImages()
{
    QFETCH(QString, path);
    QFETCH(qint64, maxImagePixels);
    QFETCH(QSize, size);
    QFETCH(QColor, color);

    IconFetcher::Limits limits = testLimits();
    limits.maxImagePixels = maxImagePixels;
    IconFetcher fetcher(limits);
    // fetch returns with the outcome already known, so the result can be checked straight away.
    const IconFetcher::Result result = fetcher.fetch(m_server.url(path));

    QCOMPARE(result.outcome, IconFetcher::Outcome::Image);
    QCOMPARE(result.image.size(), size);
    // Sampling the centre pixel tells which ICO entry was picked, since each entry has its own
    // colour.
    QCOMPARE(result.image.pixelColor(size.width() / 2, size.height() / 2), color);
}

void TestIconFetcher::givesNoImage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<IconFetcher::Outcome>("outcome");

    using Outcome = IconFetcher::Outcome;
    // No path is registered for /favicon.ico, and the row expects the answer to count as an HTTP
    // error.
    QTest::newRow("no such file") << "/favicon.ico" << Outcome::HttpError;
    QTest::newRow("error page that is an image") << "/missing-with-image.png" << Outcome::HttpError;
    QTest::newRow("redirect without a target") << "/redirect-without-target" << Outcome::HttpError;
    QTest::newRow("html page") << "/page.html" << Outcome::NotAnImage;
    QTest::newRow("image bomb") << "/bomb.png" << Outcome::NotAnImage;
    QTest::newRow("body one byte over the size bound") << "/over-two-megabytes.png" << Outcome::TooLarge;
    QTest::newRow("server that never stops sending") << "/endless.png" << Outcome::TooLarge;
    QTest::newRow("server that never answers") << "/stall" << Outcome::TimedOut;
    QTest::newRow("server that answers too slowly") << "/trickle.png" << Outcome::TimedOut;
    QTest::newRow("redirect chain slower than the bound") << "/slow-hop/5" << Outcome::TimedOut;
    // One redirect more than the five that succeed.
    QTest::newRow("six redirects") << "/hop/6" << Outcome::TooManyRedirects;
    QTest::newRow("redirect loop") << "/loop" << Outcome::TooManyRedirects;
    QTest::newRow("redirect to a file") << "/to-file" << Outcome::RedirectRefused;
    QTest::newRow("redirect to ftp") << "/to-ftp" << Outcome::RedirectRefused;
}

void TestIconFetcher::givesNoImage()
{
    QFETCH(QString, path);
    QFETCH(IconFetcher::Outcome, outcome);

    // Every failure must also leave the image null, which is checked after the outcome.
    IconFetcher fetcher(testLimits());
    const IconFetcher::Result result = fetcher.fetch(m_server.url(path));

    QCOMPARE(result.outcome, outcome);
    QVERIFY(result.image.isNull());
}

void TestIconFetcher::refusesAddressesThatAreNotWeb_data()
{
    QTest::addColumn<QUrl>("url");

    // None of these is http or https, so each must be refused as an unsupported scheme; the empty
    // QUrl is refused the same way.
    QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/hostname"));
    QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/favicon.ico"));
    QTest::newRow("resource") << QUrl(QStringLiteral("qrc:/rizava/default.png"));
    QTest::newRow("data") << QUrl(
        QStringLiteral("data:image/gif;base64,R0lGODlhAQABAIAAAP8AAAAAACwAAAAAAQABAAACAkQBADs="));
    QTest::newRow("invalid") << QUrl();
}

void TestIconFetcher::refusesAddressesThatAreNotWeb()
{
    QFETCH(QUrl, url);

    IconFetcher fetcher(testLimits());
    const IconFetcher::Result result = fetcher.fetch(url);

    QCOMPARE(result.outcome, IconFetcher::Outcome::UnsupportedScheme);
    QVERIFY(result.image.isNull());
}

void TestIconFetcher::givesNoImageWhenNoServerAnswers()
{
    // Listening and then closing picks a local port that no server holds afterwards, so the
    // connection attempt fails with NetworkError.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();

    IconFetcher fetcher(testLimits());
    const IconFetcher::Result result =
        fetcher.fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/favicon.ico").arg(port)));

    QCOMPARE(result.outcome, IconFetcher::Outcome::NetworkError);
    QVERIFY(result.image.isNull());
}

void TestIconFetcher::asksForTheBodyUncompressed()
{
    // A server may compress anyway: a body that would inflate far beyond the size bound must reach the
    // decoder as it came, and be no image.
    CannedResponse deflated = CannedResponse::content(
        qCompress(WebIconFixtures::png({32, 32}, Qt::blue) + QByteArray(64 * 1024 * 1024, '\0')).mid(4),
        "image/png");
    // The body is qCompress output with its 4-byte length prefix cut off by mid(4), which leaves
    // the zlib stream this header announces. Inflated, it would be the PNG plus 64 MiB of zeros.
    deflated.headers.emplaceBack("Content-Encoding", "deflate");
    m_server.serve("/deflated.png", deflated);

    IconFetcher fetcher(testLimits());
    const IconFetcher::Result result = fetcher.fetch(m_server.url(QStringLiteral("/deflated.png")));

    QCOMPARE(result.outcome, IconFetcher::Outcome::NotAnImage);
    // The last recorded request head belongs to this fetch, so it shows the Accept-Encoding header
    // the fetcher sent.
    const QByteArray head = m_server.requestHeads().constLast();
    QVERIFY2(head.contains("\r\nAccept-Encoding: identity"), head.constData());
}

void TestIconFetcher::redirectPolicy_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("allowed");

    // Downgrades from https to http, non-web schemes and an http URL with no host are refused.
    // Steps from http to http or https, and from https to https on another host or port, are
    // allowed.
    QTest::newRow("http to http") << "http://a.example/x"
                                  << "http://b.example/y" << true;
    QTest::newRow("http to https") << "http://a.example/x"
                                   << "https://a.example/x" << true;
    QTest::newRow("https to https") << "https://a.example/x"
                                    << "https://b.example:8443/y" << true;
    QTest::newRow("https to http") << "https://a.example/x"
                                   << "http://a.example/x" << false;
    QTest::newRow("https to http, other host") << "https://a.example/x"
                                               << "http://b.example/x" << false;
    QTest::newRow("http to ftp") << "http://a.example/x"
                                 << "ftp://a.example/x" << false;
    QTest::newRow("http to file") << "http://a.example/x"
                                  << "file:///etc/passwd" << false;
    QTest::newRow("http to resource") << "http://a.example/x"
                                      << "qrc:/rizava/default.png" << false;
    QTest::newRow("http to no host") << "http://a.example/x"
                                     << "http:///favicon.ico" << false;
}

void TestIconFetcher::redirectPolicy()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, allowed);

    // A check of the policy alone: no server is involved.
    QCOMPARE(IconTransport::redirectAllowed(QUrl(from), QUrl(to)), allowed);
}

void TestIconFetcher::privateNetworksOnlyFromAnAddressInOne_data()
{
    // The ranges given stand for the private networks (tests reach only loopback addresses): the test's
    // server on 127.0.0.1, also reached as "localhost", is inside; a site on 127.a.b.c is outside.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("fromInside");
    QTest::addColumn<IconFetcher::Outcome>("outcome");
    using Outcome = IconFetcher::Outcome;
    QTest::newRow("an address inside, asked for itself") << u"/icon.png"_s << true << Outcome::Image;
    QTest::newRow("from outside, a redirect inside by name")
        << u"/to-named"_s << false << Outcome::PrivateAddress;
    QTest::newRow("from outside, a redirect inside by address")
        << u"/to-literal"_s << false << Outcome::PrivateAddress;
    QTest::newRow("from outside, a redirect outside") << u"/to-outside"_s << false << Outcome::Image;
}

void TestIconFetcher::privateNetworksOnlyFromAnAddressInOne()
{
    QFETCH(QString, path);
    QFETCH(bool, fromInside);
    QFETCH(IconFetcher::Outcome, outcome);
    LoopbackHttpServer outside;
    if (!outside.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    const QByteArray port = QByteArray::number(m_server.port());
    // Both targets point at the inside server, one by the name localhost and one by its literal
    // address, and both rows expect PrivateAddress.
    outside.serve("/to-named", CannedResponse::redirect("http://localhost:" + port + "/icon.png"));
    outside.serve("/to-literal", CannedResponse::redirect("http://127.0.0.1:" + port + "/icon.png"));
    // A relative redirect stays on the outside server, so this fetch succeeds.
    outside.serve("/to-outside", CannedResponse::redirect("/icon.png"));
    outside.serve("/icon.png",
                  CannedResponse::content(WebIconFixtures::png({32, 32}, Qt::blue), "image/png"));

    IconFetcher::Limits limits = testLimits();
    limits.privateNetworks = PrivateNetworks(
        {QHostAddress::parseSubnet(u"127.0.0.1/32"_s), QHostAddress::parseSubnet(u"::1/128"_s)});
    IconFetcher fetcher(limits);
    // The request count before the fetch, to tell afterwards whether the inside server was
    // reached.
    const qsizetype asked = m_server.requestLines().size();
    const IconFetcher::Result result = fetcher.fetch(fromInside ? m_server.url(path) : outside.url(path));

    QCOMPARE(result.outcome, outcome);
    // An image is present exactly when the outcome is Image.
    QCOMPARE(result.image.isNull(), outcome != IconFetcher::Outcome::Image);
    // Refused before connecting: the server inside hears nothing.
    QCOMPARE(m_server.requestLines().size() > asked, fromInside);
}

QTEST_GUILESS_MAIN(TestIconFetcher)
#include "tst_IconFetcher.moc"
