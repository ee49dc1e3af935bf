#include "LoopbackHttpServer.h"
#include "WebIconFixtures.h"
#include "web/IconFetcher.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTest>

namespace {

// Returns the file's bytes, or an empty array when the file cannot be opened; an empty array
// leaves the certificate or key null, which the checks that follow catch.
QByteArray testData(const char* name)
{
    QFile file(QStringLiteral(RIZAVA_TEST_DATA "/tls/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

IconFetcher::Limits testLimits()
{
    IconFetcher::Limits limits;
    // Three seconds per fetch, a budget that here also has to cover the TLS handshake.
    limits.timeout = std::chrono::milliseconds(3000);
    return limits;
}

} // namespace

// HTTPS against a server with a certificate of its own for 127.0.0.1, which the client trusts only while
// a test adds it to the default TLS configuration.
class TestIconFetcherTls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void fetchesOverHttps();
    void refusesRedirectFromHttpsToHttp();
    void followsRedirectFromHttpToHttps();
    void refusesAnUntrustedCertificate();
    void aServerConnectedToByAddressIsCheckedForItsName();

private:
    QSslConfiguration m_defaultTls;
    QSslCertificate m_certificate;
    // Created in initTestCase, because its constructor takes the TLS configuration built from the
    // loaded certificate and key.
    std::unique_ptr<LoopbackHttpServer> m_secureSite;
    LoopbackHttpServer m_plainSite;
};

void TestIconFetcherTls::initTestCase()
{
    // Skipping in initTestCase skips every test in the class.
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS backend");
    // Saved before any change, so cleanup and the untrusting test can go back to it.
    m_defaultTls = QSslConfiguration::defaultConfiguration();
    m_certificate = QSslCertificate(testData("loopback.crt"), QSsl::Pem);
    const QSslKey key(testData("loopback.key"), QSsl::Rsa, QSsl::Pem);
    QVERIFY(!m_certificate.isNull());
    QVERIFY(!key.isNull());

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(m_certificate);
    tls.setPrivateKey(key);
    m_secureSite = std::make_unique<LoopbackHttpServer>(tls);
    QVERIFY(m_secureSite->listen());
    QVERIFY(m_plainSite.listen());

    const QByteArray icon = WebIconFixtures::png({32, 32}, Qt::blue);
    m_secureSite->serve("/favicon.ico", CannedResponse::content(icon, "image/png"));
    m_secureSite->serve(
        "/to-http", CannedResponse::redirect(m_plainSite.url(QStringLiteral("/favicon.ico")).toEncoded()));
    m_plainSite.serve("/favicon.ico", CannedResponse::content(icon, "image/png"));
    m_plainSite.serve(
        "/to-https", CannedResponse::redirect(m_secureSite->url(QStringLiteral("/favicon.ico")).toEncoded()));
}

void TestIconFetcherTls::init()
{
    // Starts from the saved default, not the current one, so the CA is added once however many
    // tests have run.
    QSslConfiguration trusting = m_defaultTls;
    trusting.addCaCertificate(m_certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
}

void TestIconFetcherTls::cleanup()
{
    QSslConfiguration::setDefaultConfiguration(m_defaultTls);
}

void TestIconFetcherTls::fetchesOverHttps()
{
    IconFetcher fetcher(testLimits());
    const IconFetcher::Result result = fetcher.fetch(m_secureSite->url(QStringLiteral("/favicon.ico")));

    QCOMPARE(result.outcome, IconFetcher::Outcome::Image);
    QCOMPARE(result.image.size(), QSize(32, 32));
}

void TestIconFetcherTls::refusesRedirectFromHttpsToHttp()
{
    // A count taken before the fetch: an unchanged count afterwards shows the redirect was refused
    // before any plain request was made.
    const qsizetype plainRequests = m_plainSite.requestLines().size();

    IconFetcher fetcher(testLimits());
    const IconFetcher::Result result = fetcher.fetch(m_secureSite->url(QStringLiteral("/to-http")));

    QCOMPARE(result.outcome, IconFetcher::Outcome::RedirectRefused);
    QVERIFY(result.image.isNull());
    QCOMPARE(m_plainSite.requestLines().size(), plainRequests);
}

void TestIconFetcherTls::followsRedirectFromHttpToHttps()
{
    IconFetcher fetcher(testLimits());
    const IconFetcher::Result result = fetcher.fetch(m_plainSite.url(QStringLiteral("/to-https")));

    QCOMPARE(result.outcome, IconFetcher::Outcome::Image);
    QCOMPARE(result.image.size(), QSize(32, 32));
}

void TestIconFetcherTls::refusesAnUntrustedCertificate()
{
    // Drops the trust that init added; cleanup puts the same untrusting default back either way.
    QSslConfiguration::setDefaultConfiguration(m_defaultTls);

    IconFetcher fetcher(testLimits());
    const IconFetcher::Result result = fetcher.fetch(m_secureSite->url(QStringLiteral("/favicon.ico")));

    QCOMPARE(result.outcome, IconFetcher::Outcome::NetworkError);
    QVERIFY(result.image.isNull());
}

void TestIconFetcherTls::aServerConnectedToByAddressIsCheckedForItsName()
{
    // A server on the internet is looked up first and connected to at the address checked; its
    // certificate, made for the name only, must still be checked against the name.
    const QSslCertificate certificate(testData("localhost.crt"), QSsl::Pem);
    const QSslKey key(testData("localhost.key"), QSsl::Rsa, QSsl::Pem);
    QVERIFY(!certificate.isNull());
    QVERIFY(!key.isNull());
    // Starts from the saved default rather than the trusting configuration init set.
    QSslConfiguration tls = m_defaultTls;
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    LoopbackHttpServer site(tls);
    QVERIFY(site.listen());
    site.serve("/favicon.ico", CannedResponse::content(WebIconFixtures::png({24, 24}, Qt::red), "image/png"));
    QSslConfiguration trusting = m_defaultTls;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);

    IconFetcher::Limits limits = testLimits();
    // Nothing counts as private: the loopback site stands for one on the internet.
    limits.privateNetworks = PrivateNetworks();
    IconFetcher fetcher(limits);
    const QString port = QString::number(site.port());
    const IconFetcher::Result result =
        fetcher.fetch(QUrl(QStringLiteral("https://localhost:%1/favicon.ico").arg(port)));

    QCOMPARE(result.outcome, IconFetcher::Outcome::Image);
    QCOMPARE(result.image.size(), QSize(24, 24));
    const QByteArray head = site.requestHeads().constLast();
    // Header names are compared in lower case. The Host header must carry the name and port, which
    // shows the request was made by name.
    QVERIFY2(head.toLower().contains("\r\nhost: localhost:" + port.toLatin1()), head.constData());
}

QTEST_GUILESS_MAIN(TestIconFetcherTls)
#include "tst_IconFetcherTls.moc"
