/*
 * Holds one link's title, address, icon and icon file name, reads and writes its profile element,
 * and moves its icon between memory and a folder's files. A freshly read link keeps the shared
 * default icon until loadIconFrom swaps in the file's picture.
 */
#include "model/Link.h"

#include "imaging/ImageOps.h"
#include "model/IconFileCache.h"
#include "model/Paths.h"
#include "model/ProfileText.h"
#include "model/Scanner.h"

const QString Link::placeholderUrl = QStringLiteral("http://www.example.com/");

namespace {

const QString defaultTitle = QStringLiteral("linkName");
const QString defaultIconFilename = QStringLiteral("default.png");

} // namespace

Link::Link() : m_title(defaultTitle), m_url(placeholderUrl), m_icon(defaultIcon()) {}

std::shared_ptr<Link> Link::copyOf(const Link& other)
{
    auto link = std::make_shared<Link>();
    link->setTitle(other.title());
    link->setUrl(other.url());
    link->setIcon(other.icon());
    link->setIconFilename(other.iconFilename());
    return link;
}

std::shared_ptr<Link> Link::fromXml(const QString& text)
{
    auto link = std::make_shared<Link>();
    QString value;

    // Only the title must follow "<Link"; the URL and icon file name are sought by fresh scanners
    // from the element's start, so their order does not matter, but all three must be present.
    Scanner titleScanner(text);
    if (!titleScanner.find(QStringLiteral("<Link")) ||
        !titleScanner.readValue(QStringLiteral("title=\""), value))
        return nullptr;
    link->setTitle(ProfileText::unescape(value));

    Scanner urlScanner(text);
    if (!urlScanner.readValue(QStringLiteral("URL=\""), value))
        return nullptr;
    link->setUrl(ProfileText::unescape(value));

    Scanner iconScanner(text);
    if (!iconScanner.readValue(QStringLiteral("iconFilename=\""), value))
        return nullptr;
    link->setIconFilename(ProfileText::unescape(value));
    return link;
}

void Link::appendXml(QString& text) const
{
    text += QStringLiteral("<Link title=\"") + ProfileText::attributeValue(m_title, defaultTitle) +
            QStringLiteral("\" iconFilename=\"") +
            ProfileText::attributeValue(m_iconFilename, defaultIconFilename) + QStringLiteral("\" URL=\"") +
            ProfileText::attributeValue(m_url, placeholderUrl) + QStringLiteral("\"/>\n");
}

bool Link::saveIconToPath(const QString& folder) const
{
    // A name that is not a plain file name is never written, so a profile name cannot reach
    // outside folder; skipping still counts as success.
    if (folder.isNull() || m_icon.isNull() || !Paths::isPlainFileName(m_iconFilename))
        return true;
    return ImageOps::saveImage(m_icon, Paths::join(folder, m_iconFilename));
}

void Link::loadIconFromPath(const QString& folder)
{
    IconFileCache files(folder);
    loadIconFrom(files);
}

void Link::loadIconFrom(IconFileCache& files)
{
    // A link without an icon stays without one; an unreadable file leaves the current icon in
    // place.
    if (m_icon.isNull())
        return;
    const QImage picture = files.picture(m_iconFilename);
    if (!picture.isNull())
        setIcon(picture);
}

QImage Link::defaultIcon()
{
    // Loaded once; every copy shares its data and cache key, which hasDefaultIcon compares.
    static const QImage icon(QStringLiteral(":/rizava/default.png"));
    return icon;
}

bool Link::hasDefaultIcon() const
{
    // Identity, not pixels: an equal picture from a file counts only because IconFileCache returns
    // this very image.
    return m_icon.cacheKey() == defaultIcon().cacheKey();
}
