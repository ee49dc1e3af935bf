#pragma once

#include "web/IconTransport.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QUrl>
#include <chrono>
#include <memory>

class IconDownload;
class QNetworkAccessManager;

// Fetches a small image from a web server and waits for it, for a caller that needs the answer before it
// goes on (a drop is handled to its end before the next event). The wait runs a local event loop that
// leaves user input queued, so the window repaints but no click or key reaches the application meanwhile;
// a busy cursor around the call is the caller's business. Every fetch is bounded, because the server is
// whatever a dropped address names: in time (the whole redirect chain included), in body size, in
// redirects (never from https to http), in the size of the decoded image, and in where it may lead: into
// the user's own networks only from an address there.
class IconFetcher
{
public:
    using Limits = IconTransport::Limits;
    using Reach = IconTransport::Reach;
    using Outcome = IconTransport::Outcome;
    using Download = IconTransport::Download;

    struct Result
    {
        QImage image; // null unless outcome is Image
        Outcome outcome = Outcome::NotAnImage;
    };

    IconFetcher();
    explicit IconFetcher(Limits limits);
    ~IconFetcher();
    IconFetcher(const IconFetcher&) = delete;
    IconFetcher& operator=(const IconFetcher&) = delete;

    const Limits& limits() const { return m_limits; }

    // The image at url (http or https), following redirects. An image file holding several images (an
    // ICO with several sizes) gives its largest; an animation gives its first frame.
    Result fetch(const QUrl& url);
    // The same within a deadline the caller shares among several fetches.
    Result fetch(const QUrl& url, const QDeadlineTimer& deadline);

    // The body at url by the same rules. With firstPartOnly, a longer body is cut at maxBodyBytes instead
    // of refused: a page names its icons near its start.
    Download download(const QUrl& url, const QDeadlineTimer& deadline, bool firstPartOnly = false,
                      Reach reach = Reach::AsAddress);
    // The same download begun and left to go on, so that several can be under way at once; see
    // IconDownload for waiting on it.
    std::unique_ptr<IconDownload> start(const QUrl& url, const QDeadlineTimer& deadline,
                                        bool firstPartOnly = false, Reach reach = Reach::AsAddress);
    // Where the requests that follow from the dropped address may go: Anywhere when its server is in a
    // private network, InternetOnly otherwise (also when its name cannot be looked up within the
    // deadline). Waits for the lookup as fetch waits for an answer.
    Reach reachOf(const QUrl& dropped, const QDeadlineTimer& deadline) const;
    // The image a download brought, as fetch gives it.
    Result imageOf(const Download& download) const;

private:
    Limits m_limits;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
