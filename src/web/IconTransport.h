#pragma once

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
