#pragma once

#include "imaging/ImageOps.h"
#include "web/IconFetcher.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

// The sharpest icon a web site offers for one of its addresses. "/favicon.ico" at the site's root comes
// first; when it gives no icon or one narrower than a link icon's least width (goodWidth), the page at the
// address is read for the icons it declares (its <link> icons and the icons of the web app manifest it
// names), "/apple-touch-icon.png" is tried when it declares none, and the declared icons are downloaded,
// the most promising first. The image kept is the largest nearly square one that beats the favicon. Every
// request follows the fetcher's rules, and all of them together share one fetcher timeout.
class SiteIconFinder
{
public:
    // Where the chosen image came from.
    enum class Source
    {
        None,
        Favicon,       // "/favicon.ico" at the site's root
        PageIcon,      // a <link rel="icon"> of the page
        TouchIcon,     // a <link rel="apple-touch-icon"> of the page
        ManifestIcon,  // an icon of the page's web app manifest
        RootTouchIcon, // "/apple-touch-icon.png" at the site's root
    };

    struct Found
    {
        QImage image; // null when the site offers no icon
        Source source = Source::None;
        QUrl url;
        bool maskable = false;
        // How the request for "/favicon.ico" ended, which says most about a site that gives nothing.
        IconFetcher::Outcome faviconOutcome = IconFetcher::Outcome::UnsupportedScheme;

        // "apple-touch-icon http://example.com/touch.png, 180 x 180", for a person reading a log.
        QString description() const;
    };

    // A favicon at least this wide is kept as it is, without looking further.
    static constexpr int goodWidth = ImageOps::smallestLinkIconSide;
    // Smaller declared images are no icons worth having.
    static constexpr int smallestSide = 16;
    // The side at which a scalable (SVG) icon is drawn: the largest link icon.
    static constexpr int scalableSide = ImageOps::largestLinkIconSide;

    // fetcher is not owned; its limits bound every request and its timeout the whole search.
    explicit SiteIconFinder(IconFetcher& fetcher) : m_fetcher(fetcher) {}

    Found find(const QUrl& address);

    // The image that body holds: a raster image's largest entry, or an SVG drawn at scalableSide. A null
    // image for anything else, an HTML page among others.
    static QImage decode(const QByteArray& body, const QByteArray& contentType, qint64 maxImagePixels);

private:
    IconFetcher& m_fetcher;
};
