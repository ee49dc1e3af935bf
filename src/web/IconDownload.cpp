#include "web/IconDownload.h"

#include <QEventLoop>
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
                           const QUrl& url, const QDeadlineTimer& deadline, bool firstPartOnly)
    : m_network(network), m_limits(limits), m_deadline(deadline), m_firstPartOnly(firstPartOnly)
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
    m_reply.reset(m_network.get(requestFor(url)));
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
