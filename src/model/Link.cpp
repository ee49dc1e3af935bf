#include "model/Link.h"

#include "imaging/ImageFileReader.h"
#include "imaging/ImageOps.h"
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
    return saveIconToPath(folder, m_iconFilename);
}

bool Link::saveIconToPath(const QString& folder, const QString& fileName) const
{
    if (folder.isNull() || m_icon.isNull() || !Paths::isPlainFileName(fileName))
        return true;
    return ImageOps::saveImage(m_icon, Paths::join(folder, fileName));
}

void Link::loadIconFromPath(const QString& folder)
{
    QHash<QString, QImage> decoded;
    loadIconFromPath(folder, decoded);
}

void Link::loadIconFromPath(const QString& folder, QHash<QString, QImage>& decoded)
{
    if (folder.isNull() || m_icon.isNull() || !Paths::isPlainFileName(m_iconFilename))
        return;
    auto found = decoded.constFind(m_iconFilename);
    if (found == decoded.cend())
        found = decoded.insert(m_iconFilename, ImageFileReader::read(Paths::join(folder, m_iconFilename),
                                                                     nullptr, 0, largestDecodedSide));
    if (!found->isNull())
        setIcon(*found);
}

QImage Link::defaultIcon()
{
    static const QImage icon(QStringLiteral(":/rizava/default.png"));
    return icon;
}

bool Link::hasDefaultIcon() const
{
    return m_icon.cacheKey() == defaultIcon().cacheKey();
}
