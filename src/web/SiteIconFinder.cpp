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
    const QDeadlineTimer deadline(m_fetcher.limits().timeout);
    const QUrl faviconUrl = UrlInfo::bestIconUrl(address);
    Found favicon;
    if (!faviconUrl.isValid())
        return favicon;

    // The page and the root touch icon are asked for together with the favicon, so that a site whose
    // favicon is small has their answers at hand by then; a large favicon ends the search and drops what
    // is still coming. The root touch icon's answer is used only where the page declares nothing (or
    // declares that very address), and is dropped as soon as the page shows it is not wanted. The
    // manifest is asked for as soon as the page names it.
    const QUrl rootTouchUrl = faviconUrl.resolved(QUrl(QStringLiteral("/apple-touch-icon.png")));
    // The page and the manifest name icon addresses anywhere, and servers redirect anywhere: only a
    // dropped address in a private network lets them lead into one.
    const IconFetcher::Reach reach = m_fetcher.reachOf(address, deadline);
    std::unique_ptr<IconDownload> faviconDownload = m_fetcher.start(faviconUrl, deadline, false, reach);
    std::unique_ptr<IconDownload> pageDownload = m_fetcher.start(address, deadline, true, reach);
    std::unique_ptr<IconDownload> rootTouchDownload = m_fetcher.start(rootTouchUrl, deadline, false, reach);
    std::unique_ptr<IconDownload> manifestDownload;
    const auto dropRootTouchIfUnwanted = [&](const QList<Candidate>& declared) {
        const bool named = std::any_of(declared.begin(), declared.end(), [&](const Candidate& candidate) {
            return candidate.url == rootTouchUrl;
        });
        if (!declared.isEmpty() && !named)
            rootTouchDownload.reset();
    };
    QList<Candidate> candidates;
    bool faviconRead = false;
    bool candidatesKnown = false;
    while (!faviconRead || !candidatesKnown) {
        QList<IconDownload*> going;
        for (const auto* download : {&faviconDownload, &pageDownload, &manifestDownload})
            if (*download)
                going.append(download->get());
        IconDownload::waitForAny(going);
        if (faviconDownload && faviconDownload->isFinished()) {
            const IconFetcher::Result result = m_fetcher.imageOf(faviconDownload->result());
            faviconDownload.reset();
            faviconRead = true;
            favicon.image = result.image;
            favicon.faviconOutcome = result.outcome;
            if (!favicon.image.isNull()) {
                favicon.source = Source::Favicon;
                favicon.url = faviconUrl;
            }
            if (sideOf(favicon.image) >= goodWidth || deadline.hasExpired())
                return favicon;
        }
        if (pageDownload && pageDownload->isFinished()) {
            const IconFetcher::Download page = pageDownload->result();
            pageDownload.reset();
            candidatesKnown = true;
            if (!page.failure && looksLikeHtml(page.body, page.contentType)) {
                const PageIconLinks links = PageIconLinks::scan(page.body, page.url);
                candidates = pageIcons(links);
                dropRootTouchIfUnwanted(candidates);
                if (links.manifestUrl.isValid()) {
                    manifestDownload = m_fetcher.start(links.manifestUrl, deadline, false, reach);
                    candidatesKnown = false;
                }
            }
        }
        if (manifestDownload && manifestDownload->isFinished()) {
            const IconFetcher::Download manifest = manifestDownload->result();
            manifestDownload.reset();
            candidatesKnown = true;
            if (!manifest.failure)
                candidates.append(manifestIcons(manifest.body, manifest.url));
            dropRootTouchIfUnwanted(candidates);
        }
    }
    if (candidates.isEmpty()) {
        Candidate root;
        root.url = rootTouchUrl;
        root.source = Source::RootTouchIcon;
        candidates.append(root);
    }

    // The favicon was had already; an address named twice is asked for once.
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

    // Maskable icons are drawn to be cut to a shape, which suits the round look, but only once they are
    // large enough to need no enlarging; below that the sharper image wins.
    const auto better = [](const QImage& image, bool maskable, int order, const Found& best, int bestOrder) {
        const bool preferred = maskable && sideOf(image) >= goodWidth;
        const bool bestPreferred = best.maskable && sideOf(best.image) >= goodWidth;
        if (preferred != bestPreferred)
            return preferred;
        if (sideOf(image) != sideOf(best.image))
            return sideOf(image) > sideOf(best.image);
        return order < bestOrder;
    };
    Found best;
    int bestOrder = 0;
    for (const Candidate& candidate : unique) {
        if (deadline.hasExpired())
            break;
        const std::unique_ptr<IconDownload> going =
            candidate.url == rootTouchUrl && rootTouchDownload
                ? std::move(rootTouchDownload)
                : m_fetcher.start(candidate.url, deadline, false, reach);
        IconDownload::waitForAny({going.get()});
        const IconFetcher::Download& body = going->result();
        if (body.failure)
            continue;
        const QImage image = decode(body.body, body.contentType, m_fetcher.limits().maxImagePixels);
        if (image.isNull() || sideOf(image) < smallestSide || !squareIsh(image))
            continue;
        if (best.image.isNull() || better(image, candidate.maskable, candidate.order, best, bestOrder)) {
            best = {image, candidate.source, candidate.url, candidate.maskable, favicon.faviconOutcome};
            bestOrder = candidate.order;
        }
    }
    if (!best.image.isNull() && sideOf(best.image) > sideOf(favicon.image))
        return best;
    return favicon;
}
