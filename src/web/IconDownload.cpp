#include "web/IconDownload.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace {

QNetworkRequest requestFor(const QUrl& url)
{
    QNetworkRequest request(url);
    // Redirects are followed by hand so that the count, the scheme rule and the time bound cover the
    // whole chain.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Asking for the plain body keeps the size bound a bound on memory: nothing is inflated behind our
    // back, and a body the server compresses anyway is no readable image.
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

// A reply that has met an error already (a 404 whose finished signal is still to come) is over: aborting it
// would be a second error, which Qt reports as an internal problem.
void abortUnlessFailed(QNetworkReply& reply)
{
    if (reply.error() == QNetworkReply::NoError)
        reply.abort();
}

} // namespace

IconDownload::IconDownload(QNetworkAccessManager& network, const IconTransport::Limits& limits,
                           const QUrl& url, const QDeadlineTimer& deadline, bool firstPartOnly,
                           IconTransport::Reach reach)
    : m_network(network), m_limits(limits), m_deadline(deadline), m_firstPartOnly(firstPartOnly),
      m_reach(reach)
{
    m_result.url = url;
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer); // a coarse timer may end the wait up to 5 % early
    connect(&m_timer, &QTimer::timeout, this, [this] { fail(IconTransport::Outcome::TimedOut); });
    if (!IconTransport::fetchable(url)) {
        fail(IconTransport::Outcome::UnsupportedScheme);
        return;
    }
    request(url);
    if (!m_finished)
        m_timer.start(std::chrono::milliseconds(std::max<qint64>(m_deadline.remainingTime(), 0)));
}

IconDownload::~IconDownload()
{
    if (m_lookup >= 0)
        QHostInfo::abortHostLookup(m_lookup);
    // Never destroyed from within a signal of its reply, so the reply can go at once, and with it the
    // answers still queued for it: an answer that reached an aborted reply later (a 404 asked for on the
    // chance it is needed) would be a second error and a warning.
    if (m_reply) {
        m_reply->disconnect(this);
        abortUnlessFailed(*m_reply);
        m_reply.reset();
    }
}

void IconDownload::waitForAny(const QList<IconDownload*>& downloads)
{
    const auto anyFinished = [&downloads] {
        return std::any_of(downloads.begin(), downloads.end(),
                           [](const IconDownload* download) { return download->isFinished(); });
    };
    if (downloads.isEmpty() || anyFinished())
        return;
    QEventLoop loop;
    for (IconDownload* download : downloads)
        connect(download, &IconDownload::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also ends when the application quits.
    if (!anyFinished()) {
        for (IconDownload* download : downloads)
            download->fail(IconTransport::Outcome::NetworkError);
    }
}

QList<QHostAddress> IconDownload::lookUp(const QString& host, const QDeadlineTimer& deadline)
{
    const QHostAddress literal(host);
    if (!literal.isNull())
        return {literal};
    QList<QHostAddress> addresses;
    bool answered = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const int id = QHostInfo::lookupHost(host, &loop, [&](const QHostInfo& info) {
        answered = true;
        if (info.error() == QHostInfo::NoError)
            addresses = info.addresses();
        loop.quit();
    });
    if (!answered) {
        timer.start(std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!answered)
        QHostInfo::abortHostLookup(id);
    return addresses;
}

void IconDownload::request(const QUrl& url)
{
    m_result.url = url;
    if (m_deadline.hasExpired()) {
        fail(IconTransport::Outcome::TimedOut);
        return;
    }
    m_result.contentType.clear();
    m_result.body.clear();
    m_redirect.clear();
    m_cut = false;
    if (m_reach == IconTransport::Reach::Anywhere) {
        send(requestFor(url));
        return;
    }
    // The name is looked up here and the connection made to the address checked, so that a name that
    // resolves elsewhere a moment later (a rebinding server) cannot lead past the check.
    const QHostAddress literal(url.host());
    if (!literal.isNull()) {
        if (!refuses({literal}))
            send(requestFor(url));
        return;
    }
    m_lookup = QHostInfo::lookupHost(url.host(), this, &IconDownload::takeAddresses);
}

void IconDownload::takeAddresses(const QHostInfo& info)
{
    m_lookup = -1;
    if (m_finished)
        return;
    const QList<QHostAddress> addresses = info.addresses();
    if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
        fail(IconTransport::Outcome::NetworkError);
        return;
    }
    if (refuses(addresses))
        return;
    // IPv4 first: the address every server answers on.
    const auto ipv4 = std::find_if(addresses.begin(), addresses.end(), [](const QHostAddress& address) {
        return address.protocol() == QAbstractSocket::IPv4Protocol;
    });
    connectTo(ipv4 != addresses.end() ? *ipv4 : addresses.first());
}

// Says whether the reach forbids a server with these addresses, failing the download when it does. An
// address asked for by itself decides the reach of everything that follows from it.
bool IconDownload::refuses(const QList<QHostAddress>& addresses)
{
    const bool inPrivateNetwork =
        std::any_of(addresses.begin(), addresses.end(), [this](const QHostAddress& address) {
            return m_limits.privateNetworks.contains(address);
        });
    if (m_reach == IconTransport::Reach::AsAddress) {
        m_reach = inPrivateNetwork ? IconTransport::Reach::Anywhere : IconTransport::Reach::InternetOnly;
        return false;
    }
    if (m_reach == IconTransport::Reach::InternetOnly && inPrivateNetwork) {
        fail(IconTransport::Outcome::PrivateAddress);
        return true;
    }
    return false;
}

void IconDownload::connectTo(const QHostAddress& address)
{
    const QUrl& url = m_result.url;
    QUrl direct = url;
    direct.setHost(address.toString());
    QNetworkRequest request = requestFor(direct);
    // The server still hears, and its certificate is still checked for, the name asked for.
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    request.setRawHeader("Host", host);
    request.setPeerVerifyName(url.host());
    // HTTP/2 names the server from the address connected to, not from the Host header.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    send(request);
}

void IconDownload::send(const QNetworkRequest& request)
{
    m_reply.reset(m_network.get(request));
    connect(m_reply.get(), &QNetworkReply::metaDataChanged, this, &IconDownload::checkLength);
    connect(m_reply.get(), &QNetworkReply::readyRead, this, &IconDownload::take);
    connect(m_reply.get(), &QNetworkReply::finished, this, &IconDownload::replyFinished);
}

void IconDownload::checkLength()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!m_firstPartOnly && length.isValid() && length.toLongLong() > m_limits.maxBodyBytes)
        fail(IconTransport::Outcome::TooLarge);
}

void IconDownload::take()
{
    if (m_finished || m_cut)
        return;
    m_result.body.append(m_reply->readAll());
    if (m_result.body.size() <= m_limits.maxBodyBytes)
        return;
    if (!m_firstPartOnly) {
        fail(IconTransport::Outcome::TooLarge);
        return;
    }
    // A page names its icons near its start: the rest is not waited for.
    m_result.body.truncate(m_limits.maxBodyBytes);
    m_cut = true;
    conclude();
}

void IconDownload::replyFinished()
{
    take();
    if (m_finished || m_cut)
        return;
    conclude();
}

// Only a successful answer is the file asked for: an error page may well be an image.
void IconDownload::conclude()
{
    const QNetworkReply& reply = *m_reply;
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_result.contentType = reply.header(QNetworkRequest::ContentTypeHeader)
                               .toByteArray()
                               .split(';')
                               .constFirst()
                               .trimmed()
                               .toLower();
    const QUrl target = reply.attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (status >= 300 && status < 400 && !target.isEmpty()) {
        m_result.body.clear();
        dropReply();
        if (m_redirects == m_limits.maxRedirects) {
            fail(IconTransport::Outcome::TooManyRedirects);
            return;
        }
        const QUrl next = m_result.url.resolved(target);
        if (!IconTransport::redirectAllowed(m_result.url, next)) {
            fail(IconTransport::Outcome::RedirectRefused);
            return;
        }
        ++m_redirects;
        request(next);
        return;
    }
    if (reply.error() != QNetworkReply::NoError && !m_cut)
        fail(status != 0 ? IconTransport::Outcome::HttpError : IconTransport::Outcome::NetworkError);
    else if (status < 200 || status >= 300)
        fail(IconTransport::Outcome::HttpError);
    else
        finish();
}

void IconDownload::fail(IconTransport::Outcome outcome)
{
    if (m_finished)
        return;
    m_result.failure = outcome;
    m_result.contentType.clear();
    m_result.body.clear();
    finish();
}

void IconDownload::finish()
{
    m_finished = true;
    m_timer.stop();
    dropReply();
    Q_EMIT finished();
}

void IconDownload::dropReply()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    abortUnlessFailed(*m_reply);
    // The reply may be the one whose signal is being handled.
    m_reply.release()->deleteLater();
}
