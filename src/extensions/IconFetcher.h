#pragma once

#include "extensions/PrivateNetworks.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QImage>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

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
    struct Limits
    {
        std::chrono::milliseconds timeout{10'000};
        qint64 maxBodyBytes = 2 * 1024 * 1024;
        int maxRedirects = 5;
        // Checked against the image's header before its pixels are decoded, in addition to Qt's own
        // allocation limit, which stays on.
        qint64 maxImagePixels = 4096 * 4096;
        // The addresses a site on the internet may not lead to.
        PrivateNetworks privateNetworks = PrivateNetworks::standard();
    };

    // Where the requests that follow from a dropped address may go. Each server's address is checked
    // after its name is looked up, just before connecting, and the connection goes to the address checked.
    enum class Reach
    {
        // Decided by the address asked for: anywhere when it is in a private network, only to the
        // internet otherwise.
        AsAddress,
        // A dropped address in a private network: a router's page may use its own icons.
        Anywhere,
        // A dropped address on the internet: no request, redirect or icon address leads into a private
        // network.
        InternetOnly,
    };

    enum class Outcome
    {
        Image,
        UnsupportedScheme,
        NetworkError,
        HttpError,
        TimedOut,
        TooLarge,
        TooManyRedirects,
        RedirectRefused,
        NotAnImage,
        // The server is in a private network, which the dropped address is not.
        PrivateAddress,
    };

    struct Result
    {
        QImage image; // null unless outcome is Image
        Outcome outcome = Outcome::NotAnImage;
    };

    // The body at an address, after its redirects: the raw material of an image or of a page that names
    // images.
    struct Download
    {
        std::optional<Outcome> failure; // none when body holds the answer
        QUrl url;                       // where the body came from, the last redirect followed
        QByteArray contentType;         // as the server said, lower case, without parameters
        QByteArray body;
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

    // Whether an address may be asked for at all: a valid http or https one.
    static bool fetchable(const QUrl& url);
    // Whether a redirect from one address to another may be followed: only to http or https, and never
    // from https down to http.
    static bool redirectAllowed(const QUrl& from, const QUrl& to);

private:
    Limits m_limits;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
