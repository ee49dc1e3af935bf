#pragma once

#include "web/PrivateNetworks.h"

#include <QByteArray>
#include <QUrl>
#include <chrono>
#include <optional>

// The rules every download of an icon or of the page that names it keeps, whoever starts it: the bounds,
// the ways it can end, what it brings, and which addresses it may ask for.
namespace IconTransport {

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

// The body at an address, after its redirects: the raw material of an image or of a page that names
// images.
struct Download
{
    std::optional<Outcome> failure; // none when body holds the answer
    QUrl url;                       // where the body came from, the last redirect followed
    QByteArray contentType;         // as the server said, lower case, without parameters
    QByteArray body;
};

// Whether an address may be asked for at all: a valid http or https one.
bool fetchable(const QUrl& url);
// Whether a redirect from one address to another may be followed: only to http or https, and never
// from https down to http.
bool redirectAllowed(const QUrl& from, const QUrl& to);

} // namespace IconTransport
