#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

class IconFetcher;

// A readable title and the site's icon for a web address, for a link made from a dropped address.
namespace UrlInfo {

// The second-to-last dot-separated component of the host, capitalised ("www.example.com" gives
// "Example", "news.example.co.uk" gives "Co"); a host that is an IP address is the title as a whole
// ("192.168.1.1"). A null string when the URL has no host or the host has no dot.
QString bestTitle(const QUrl& url);

// Where the site's icon is asked for: "/favicon.ico" at the URL's scheme and host, without port,
// user, path, query or fragment. An invalid URL when the URL has no "://" or no host.
QUrl bestIconUrl(const QUrl& url);

// The image at bestIconUrl, fetched once (no other place is tried) within the bounds of an
// IconFetcher with its default limits, or of the given fetcher. Blocks the caller until the image
// is there or the fetch failed. A null image when there is no icon.
QImage bestIcon(const QUrl& url);
QImage bestIcon(const QUrl& url, IconFetcher& fetcher);

} // namespace UrlInfo
