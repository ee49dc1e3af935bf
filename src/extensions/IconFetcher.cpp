/*
 * Downloads a body over http or https and decodes it into an image. fetch turns the limits'
 * timeout into a deadline, download follows the redirect chain by calling get once per hop, and
 * get runs a single request inside a local event loop, collecting the body under the size bound
 * before readStatus sorts out its status. One network access manager is created on first use and
 * reused for every later request. Each hop checks the same deadline, so the whole chain shares it.
 */
#include "extensions/IconFetcher.h"

#include "imaging/ImageFileReader.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

bool isWebScheme(const QString& scheme)
{
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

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

} // namespace

// What one request brought: a failure, a redirect target with an emptied body, or the body itself;
// cut marks a body truncated at maxBodyBytes.
struct IconFetcher::Response
{
    std::optional<Outcome> failure;
    QUrl redirect;
    QByteArray contentType;
    QByteArray body;
    bool cut = false;
};

IconFetcher::IconFetcher() = default;

IconFetcher::IconFetcher(Limits limits) : m_limits(limits) {}

IconFetcher::~IconFetcher() = default;

IconFetcher::Result IconFetcher::fetch(const QUrl& url)
{
    return fetch(url, QDeadlineTimer(m_limits.timeout));
}

IconFetcher::Result IconFetcher::fetch(const QUrl& url, const QDeadlineTimer& deadline)
{
    const Download body = download(url, deadline);
    if (body.failure)
        return {QImage(), *body.failure};
    // The pixel count is checked before decoding; an empty or unreadable body gives a null image,
    // reported as NotAnImage.
    const QImage image = ImageFileReader::readLargestData(body.body, m_limits.maxImagePixels);
    return {image, image.isNull() ? Outcome::NotAnImage : Outcome::Image};
}

IconFetcher::Download IconFetcher::download(const QUrl& url, const QDeadlineTimer& deadline,
                                            bool firstPartOnly)
{
    if (!url.isValid() || !isWebScheme(url.scheme()))
        return {Outcome::UnsupportedScheme, url, {}, {}};
    QUrl current = url;
    // Hops are counted: with maxRedirects 5, a redirect answer while redirects is 5 ends the
    // chain, so five redirects are followed and six requests at most go out.
    for (int redirects = 0;; ++redirects) {
        Response response = get(current, deadline, firstPartOnly);
        if (response.failure)
            return {response.failure, current, {}, {}};
        if (response.redirect.isEmpty())
            return {std::nullopt, current, response.contentType, std::move(response.body)};
        if (redirects == m_limits.maxRedirects)
            return {Outcome::TooManyRedirects, current, {}, {}};
        // A relative redirect target is resolved against the address that gave it.
        const QUrl next = current.resolved(response.redirect);
        if (!redirectAllowed(current, next))
            return {Outcome::RedirectRefused, current, {}, {}};
        current = next;
    }
}

IconFetcher::Response IconFetcher::get(const QUrl& url, const QDeadlineTimer& deadline, bool firstPartOnly)
{
    if (deadline.hasExpired())
        return {Outcome::TimedOut, {}, {}, {}};
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    // The response outlives the reply, so that nothing the reply signals while it goes can reach it.
    Response response;
    const std::unique_ptr<QNetworkReply> reply(m_network->get(requestFor(url)));
    // Only the first failure is kept, so a later TimedOut cannot replace TooLarge; aborting
    // finishes the reply, which ends the wait.
    const auto fail = [&](Outcome outcome) {
        if (!response.failure)
            response.failure = outcome;
        reply->abort();
    };
    // Appends what has arrived. Past the limit, a whole-body download fails, while a first-part
    // download keeps exactly maxBodyBytes: 2.5 MiB received under a 2 MiB limit leaves 2 MiB. The
    // status is read before the abort, which would turn the reply into an error.
    const auto take = [&] {
        if (response.cut)
            return;
        response.body.append(reply->readAll());
        if (response.body.size() <= m_limits.maxBodyBytes)
            return;
        if (!firstPartOnly) {
            fail(Outcome::TooLarge);
            return;
        }
        response.body.truncate(m_limits.maxBodyBytes);
        response.cut = true;
        readStatus(*reply, response);
        reply->abort();
    };
    // A declared length over the limit fails before any body arrives; a first-part download
    // ignores it, because it cuts the body instead.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!firstPartOnly && length.isValid() && length.toLongLong() > m_limits.maxBodyBytes)
            fail(Outcome::TooLarge);
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, take);

    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer); // a coarse timer may end the wait up to 5 % early
    QObject::connect(&timer, &QTimer::timeout, [&] { fail(Outcome::TimedOut); });
    // The timer gets what remains of the shared deadline, clamped at zero.
    timer.start(std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
    // A reply that has already finished never signals again, so the loop would never end.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    // The loop also ends when the application quits.
    if (!reply->isFinished())
        fail(Outcome::NetworkError);
    if (response.failure)
        return response;

    // A cut body's status was already read at the cut.
    if (response.cut)
        return response;
    // Collects any bytes that arrived without a readyRead before finished.
    take();
    if (!response.failure && !response.cut)
        readStatus(*reply, response);
    return response;
}

// Only a successful answer is the file asked for: an error page may well be an image.
void IconFetcher::readStatus(const QNetworkReply& reply, Response& response)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Keeps only the media type in lower case: "Image/PNG; charset=x" becomes "image/png".
    response.contentType = reply.header(QNetworkRequest::ContentTypeHeader)
                               .toByteArray()
                               .split(';')
                               .constFirst()
                               .trimmed()
                               .toLower();
    const QUrl target = reply.attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    // A 3xx answer with a target is a redirect; its body is dropped and download follows it.
    if (status >= 300 && status < 400 && !target.isEmpty()) {
        response.redirect = target;
        response.body.clear();
    } else if (reply.error() != QNetworkReply::NoError && !response.cut) {
        // An error that carries a status (such as 404) is the server's; without one, the
        // connection itself failed.
        response.failure = status != 0 ? Outcome::HttpError : Outcome::NetworkError;
    } else if (status < 200 || status >= 300) {
        response.failure = Outcome::HttpError;
    }
}

bool IconFetcher::redirectAllowed(const QUrl& from, const QUrl& to)
{
    if (!to.isValid() || !isWebScheme(to.scheme()) || to.host().isEmpty())
        return false;
    // Only a step down from https to http is refused; http to https passes.
    return !(from.scheme() == QStringLiteral("https") && to.scheme() != QStringLiteral("https"));
}
