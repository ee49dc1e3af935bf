/*
 * Turns a URL into an image by starting an IconDownload on one shared network manager, waiting for
 * it, and decoding its body with imageOf. Starting and decoding are separate so a caller can run
 * several downloads at once. reachOf decides, by looking up the dropped host's addresses, how far
 * later requests may go.
 */
#include "web/IconFetcher.h"

#include "imaging/ImageFileReader.h"
#include "web/IconDownload.h"

#include <QNetworkAccessManager>
#include <algorithm>

IconFetcher::IconFetcher() = default;

IconFetcher::IconFetcher(Limits limits) : m_limits(limits) {}

IconFetcher::~IconFetcher() = default;

IconFetcher::Result IconFetcher::fetch(const QUrl& url)
{
    // The deadline starts counting at this call, so limits.timeout bounds the whole fetch.
    return fetch(url, QDeadlineTimer(m_limits.timeout));
}

IconFetcher::Result IconFetcher::fetch(const QUrl& url, const QDeadlineTimer& deadline)
{
    return imageOf(download(url, deadline));
}

IconFetcher::Result IconFetcher::imageOf(const Download& download) const
{
    if (download.failure)
        return {QImage(), *download.failure};
    const QImage image = ImageFileReader::readLargestData(download.body, m_limits.maxImagePixels);
    return {image, image.isNull() ? Outcome::NotAnImage : Outcome::Image};
}

IconFetcher::Download IconFetcher::download(const QUrl& url, const QDeadlineTimer& deadline,
                                            bool firstPartOnly, Reach reach)
{
    const std::unique_ptr<IconDownload> going = start(url, deadline, firstPartOnly, reach);
    IconDownload::waitForAny({going.get()});
    // waitForAny on this one download returns only once it has finished, or once the application's
    // end has failed it, so the copy of its result is final.
    return going->result();
}

std::unique_ptr<IconDownload> IconFetcher::start(const QUrl& url, const QDeadlineTimer& deadline,
                                                 bool firstPartOnly, Reach reach)
{
    // Made on the first start and then kept, because every download holds a reference to it.
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    return std::make_unique<IconDownload>(*m_network, m_limits, url, deadline, firstPartOnly, reach);
}

IconFetcher::Reach IconFetcher::reachOf(const QUrl& dropped, const QDeadlineTimer& deadline) const
{
    const QList<QHostAddress> addresses = IconDownload::lookUp(dropped.host(), deadline);
    // A failed or late lookup gives an empty list and so InternetOnly; one private address among
    // several is enough for Anywhere.
    const bool inPrivateNetwork =
        std::any_of(addresses.begin(), addresses.end(), [this](const QHostAddress& address) {
            return m_limits.privateNetworks.contains(address);
        });
    return inPrivateNetwork ? Reach::Anywhere : Reach::InternetOnly;
}
