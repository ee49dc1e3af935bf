#include "web/SiteIconFinder.h"

#include "imaging/ImageFileReader.h"
#include "web/IconDownload.h"
#include "web/PageIconLinks.h"
#include "web/UrlInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>

namespace {

// A page that names dozens of icon sizes gets its most promising ones tried, not all.
constexpr qsizetype maxCandidates = 10;

struct Candidate
{
    QUrl url;
    SiteIconFinder::Source source = SiteIconFinder::Source::None;
    int declaredSide = 0; // the largest of the sizes written, 0 when none
    bool scalable = false;
    bool maskable = false;
    int order = 0;

    // What the page promises: a scalable icon or a touch icon without sizes is drawn for a phone's home
    // screen, so about 180 pixels.
    int promisedSide() const
    {
        if (declaredSide > 0)
            return declaredSide;
        if (scalable || source == SiteIconFinder::Source::TouchIcon)
            return SiteIconFinder::scalableSide;
        return 0;
    }
};

struct Sizes
{
    int largest = 0;
    bool any = false;
};

Sizes parseSizes(const QString& sizes)
{
    Sizes result;
    static const QRegularExpression size(QStringLiteral("^([1-9][0-9]{0,4})x([1-9][0-9]{0,4})$"));
    for (const QString& word : sizes.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QStringLiteral("any")) {
            result.any = true;
            continue;
        }
        const QRegularExpressionMatch match = size.match(word);
        if (match.hasMatch())
            result.largest =
                std::max(result.largest, std::min(match.captured(1).toInt(), match.captured(2).toInt()));
    }
    return result;
}

bool looksLikeSvg(const QUrl& url, const QString& type)
{
    return type == QStringLiteral("image/svg+xml") ||
           url.path().endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

bool looksLikeHtml(const QByteArray& body, const QByteArray& contentType)
{
    if (contentType == "text/html" || contentType == "application/xhtml+xml")
        return true;
    const QByteArray start = body.left(512).trimmed().toLower();
    return start.startsWith("<!doctype html") || start.startsWith("<html");
}

// The icons of a web app manifest, resolved against the manifest's own address. Icons meant only as a
// one-colour silhouette are left out: they are no picture of the site.
QList<Candidate> manifestIcons(const QByteArray& json, const QUrl& manifestUrl)
{
    QList<Candidate> icons;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    for (const QJsonValue& value : document.object().value(QStringLiteral("icons")).toArray()) {
        const QJsonObject icon = value.toObject();
        const QString src = icon.value(QStringLiteral("src")).toString().trimmed();
        if (src.isEmpty())
            continue;
        const QStringList purposes = icon.value(QStringLiteral("purpose"))
                                         .toString(QStringLiteral("any"))
                                         .toLower()
                                         .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool maskable = purposes.contains(QStringLiteral("maskable"));
        if (!maskable && !purposes.contains(QStringLiteral("any")))
            continue;
        Candidate candidate;
        candidate.url = manifestUrl.resolved(QUrl(src));
        candidate.source = SiteIconFinder::Source::ManifestIcon;
        const Sizes sizes = parseSizes(icon.value(QStringLiteral("sizes")).toString());
        candidate.declaredSide = sizes.largest;
        candidate.scalable =
            sizes.any || looksLikeSvg(candidate.url, icon.value(QStringLiteral("type")).toString());
        candidate.maskable = maskable;
        icons.append(candidate);
    }
    return icons;
}

int sideOf(const QImage& image)
{
    return std::min(image.width(), image.height());
}

// Nearly square: the square cut of the link icon pipeline loses little of it.
bool squareIsh(const QImage& image)
{
    const int shorter = sideOf(image);
    const int longer = std::max(image.width(), image.height());
    return shorter * 5 >= longer * 4;
}

QString sourceName(SiteIconFinder::Source source)
{
    switch (source) {
    case SiteIconFinder::Source::None:
        break;
    case SiteIconFinder::Source::Favicon:
        return QStringLiteral("favicon");
    case SiteIconFinder::Source::PageIcon:
        return QStringLiteral("page icon");
    case SiteIconFinder::Source::TouchIcon:
        return QStringLiteral("apple-touch-icon");
    case SiteIconFinder::Source::ManifestIcon:
        return QStringLiteral("manifest icon");
    case SiteIconFinder::Source::RootTouchIcon:
        return QStringLiteral("root apple-touch-icon");
    }
    return QStringLiteral("none");
}

// The candidates of a page's <link> icons.
QList<Candidate> pageIcons(const PageIconLinks& links)
{
    QList<Candidate> candidates;
    for (const PageIconLinks::Icon& icon : links.icons) {
        Candidate candidate;
        candidate.url = icon.url;
        candidate.source =
            icon.touchIcon ? SiteIconFinder::Source::TouchIcon : SiteIconFinder::Source::PageIcon;
        const Sizes sizes = parseSizes(icon.sizes);
        candidate.declaredSide = sizes.largest;
        candidate.scalable = sizes.any || looksLikeSvg(icon.url, icon.type);
        candidates.append(candidate);
    }
    return candidates;
}

// Maskable icons are drawn to be cut to a shape, which suits the round look, but only once they are large
// enough to need no enlarging; below that the sharper image wins, and between equals the earlier candidate.
bool better(const QImage& image, const Candidate& candidate, const SiteIconFinder::Found& best, int bestOrder)
{
    const bool preferred = candidate.maskable && sideOf(image) >= SiteIconFinder::goodWidth;
    const bool bestPreferred = best.maskable && sideOf(best.image) >= SiteIconFinder::goodWidth;
    if (preferred != bestPreferred)
        return preferred;
    if (sideOf(image) != sideOf(best.image))
        return sideOf(image) > sideOf(best.image);
    return candidate.order < bestOrder;
}

// The candidates worth asking for, each numbered in the order the page named it, the most promising first.
// The favicon was had already; an address named twice is asked for once.
QList<Candidate> ranked(QList<Candidate> candidates, const QUrl& faviconUrl)
{
    QSet<QUrl> seen{faviconUrl};
    QList<Candidate> unique;
    for (Candidate& candidate : candidates) {
        if (seen.contains(candidate.url))
            continue;
        seen.insert(candidate.url);
        candidate.order = int(unique.size());
        unique.append(candidate);
    }
    std::stable_sort(unique.begin(), unique.end(), [](const Candidate& a, const Candidate& b) {
        if (a.promisedSide() != b.promisedSide())
            return a.promisedSide() > b.promisedSide();
        return a.maskable && !b.maskable;
    });
    if (unique.size() > maxCandidates)
        unique.resize(maxCandidates);
    return unique;
}

// One search for the icon of one address, within one deadline.
//
// The page and the root touch icon are asked for together with the favicon, so that a site whose favicon
// is small has their answers at hand by then; a large favicon ends the search and drops what is still
// coming. The root touch icon's answer is used only where the page declares nothing (or declares that very
// address), and is dropped as soon as the page shows it is not wanted. The manifest is asked for as soon as
// the page names it.
class IconSearch
{
public:
    using Found = SiteIconFinder::Found;
    using Source = SiteIconFinder::Source;

    IconSearch(IconFetcher& fetcher, const QUrl& address, const QUrl& faviconUrl)
        : m_fetcher(fetcher), m_deadline(fetcher.limits().timeout), m_faviconUrl(faviconUrl),
          m_rootTouchUrl(faviconUrl.resolved(QUrl(QStringLiteral("/apple-touch-icon.png")))),
          // The page and the manifest name icon addresses anywhere, and servers redirect anywhere: only a
          // dropped address in a private network lets them lead into one.
          m_reach(fetcher.reachOf(address, m_deadline))
    {
        m_faviconDownload = start(m_faviconUrl);
        m_pageDownload = m_fetcher.start(address, m_deadline, true, m_reach);
        m_rootTouchDownload = start(m_rootTouchUrl);
    }

    Found run()
    {
        if (!readFaviconAndDeclaredIcons())
            return m_favicon;
        if (m_candidates.isEmpty())
            m_candidates.append(rootTouchCandidate());
        const Found best = bestDeclaredIcon();
        if (!best.image.isNull() && sideOf(best.image) > sideOf(m_favicon.image))
            return best;
        return m_favicon;
    }

private:
    std::unique_ptr<IconDownload> start(const QUrl& url)
    {
        return m_fetcher.start(url, m_deadline, false, m_reach);
    }

    // Takes the answers of the favicon, the page and the manifest the page names as they come, until all
    // are in. False as soon as the favicon settles the search: it is wide enough, or no time is left.
    bool readFaviconAndDeclaredIcons()
    {
        while (!m_faviconRead || !m_candidatesKnown) {
            waitForAnyAnswer();
            if (m_faviconDownload && m_faviconDownload->isFinished()) {
                takeFavicon();
                if (sideOf(m_favicon.image) >= SiteIconFinder::goodWidth || m_deadline.hasExpired())
                    return false;
            }
            if (m_pageDownload && m_pageDownload->isFinished())
                takePage();
            if (m_manifestDownload && m_manifestDownload->isFinished())
                takeManifest();
        }
        return true;
    }

    void waitForAnyAnswer()
    {
        QList<IconDownload*> going;
        for (const auto* download : {&m_faviconDownload, &m_pageDownload, &m_manifestDownload})
            if (*download)
                going.append(download->get());
        IconDownload::waitForAny(going);
    }

    void takeFavicon()
    {
        const IconFetcher::Result result = m_fetcher.imageOf(m_faviconDownload->result());
        m_faviconDownload.reset();
        m_faviconRead = true;
        m_favicon.image = result.image;
        m_favicon.faviconOutcome = result.outcome;
        if (!m_favicon.image.isNull()) {
            m_favicon.source = Source::Favicon;
            m_favicon.url = m_faviconUrl;
        }
    }

    // The page's <link> icons become the candidates; a manifest it names is asked for.
    void takePage()
    {
        const IconFetcher::Download page = m_pageDownload->result();
        m_pageDownload.reset();
        m_candidatesKnown = true;
        if (page.failure || !looksLikeHtml(page.body, page.contentType))
            return;
        const PageIconLinks links = PageIconLinks::scan(page.body, page.url);
        m_candidates = pageIcons(links);
        dropRootTouchIfUnwanted();
        if (links.manifestUrl.isValid()) {
            m_manifestDownload = start(links.manifestUrl);
            m_candidatesKnown = false;
        }
    }

    void takeManifest()
    {
        const IconFetcher::Download manifest = m_manifestDownload->result();
        m_manifestDownload.reset();
        m_candidatesKnown = true;
        if (!manifest.failure)
            m_candidates.append(manifestIcons(manifest.body, manifest.url));
        dropRootTouchIfUnwanted();
    }

    void dropRootTouchIfUnwanted()
    {
        const bool named =
            std::any_of(m_candidates.begin(), m_candidates.end(),
                        [&](const Candidate& candidate) { return candidate.url == m_rootTouchUrl; });
        if (!m_candidates.isEmpty() && !named)
            m_rootTouchDownload.reset();
    }

    Candidate rootTouchCandidate() const
    {
        Candidate root;
        root.url = m_rootTouchUrl;
        root.source = Source::RootTouchIcon;
        return root;
    }

    // The best nearly square icon of the candidates, asked for one by one while time is left.
    Found bestDeclaredIcon()
    {
        Found best;
        int bestOrder = 0;
        for (const Candidate& candidate : ranked(m_candidates, m_faviconUrl)) {
            if (m_deadline.hasExpired())
                break;
            const QImage image = imageAt(candidate.url);
            if (image.isNull() || sideOf(image) < SiteIconFinder::smallestSide || !squareIsh(image))
                continue;
            if (best.image.isNull() || better(image, candidate, best, bestOrder)) {
                best = {image, candidate.source, candidate.url, candidate.maskable, m_favicon.faviconOutcome};
                bestOrder = candidate.order;
            }
        }
        return best;
    }

    // The image at url, null when there is none; the root touch icon's answer, asked for at the start, is
    // used when it is still there.
    QImage imageAt(const QUrl& url)
    {
        const std::unique_ptr<IconDownload> going =
            url == m_rootTouchUrl && m_rootTouchDownload ? std::move(m_rootTouchDownload) : start(url);
        IconDownload::waitForAny({going.get()});
        const IconFetcher::Download& body = going->result();
        if (body.failure)
            return {};
        return SiteIconFinder::decode(body.body, body.contentType, m_fetcher.limits().maxImagePixels);
    }

    IconFetcher& m_fetcher;
    const QDeadlineTimer m_deadline;
    const QUrl m_faviconUrl;
    const QUrl m_rootTouchUrl;
    const IconFetcher::Reach m_reach;
    std::unique_ptr<IconDownload> m_faviconDownload;
    std::unique_ptr<IconDownload> m_pageDownload;
    std::unique_ptr<IconDownload> m_rootTouchDownload;
    std::unique_ptr<IconDownload> m_manifestDownload;
    Found m_favicon;
    QList<Candidate> m_candidates;
    bool m_faviconRead = false;
    bool m_candidatesKnown = false;
};

} // namespace

QString SiteIconFinder::Found::description() const
{
    if (image.isNull())
        return QStringLiteral("no icon");
    return QStringLiteral("%1%2 %3, %4 x %5")
        .arg(sourceName(source), maskable ? QStringLiteral(" (maskable)") : QString(), url.toString())
        .arg(image.width())
        .arg(image.height());
}

QImage SiteIconFinder::decode(const QByteArray& body, const QByteArray& contentType, qint64 maxImagePixels)
{
    if (looksLikeHtml(body, contentType))
        return {};
    if (contentType == "image/svg+xml")
        return ImageFileReader::readScalableData(body);
    return ImageFileReader::readLargestData(body, maxImagePixels);
}

SiteIconFinder::Found SiteIconFinder::find(const QUrl& address)
{
    const QUrl faviconUrl = UrlInfo::bestIconUrl(address);
    if (!faviconUrl.isValid())
        return {};
    return IconSearch(m_fetcher, address, faviconUrl).run();
}
