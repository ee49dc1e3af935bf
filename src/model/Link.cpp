#include "model/Link.h"

#include "imaging/NSImageTransforms.h"
#include "model/FileTree.h"
#include "model/Paths.h"
#include "model/ProfileText.h"
#include "model/Scanner.h"

#include <QImageReader>

const QString Link::placeholderUrl = QStringLiteral("http://www.example.com/");

namespace {

const QString defaultTitle = QStringLiteral("linkName");
const QString defaultIconFilename = QStringLiteral("default.png");

} // namespace

Link::Link() : m_title(defaultTitle), m_url(placeholderUrl), m_icon(defaultIcon()) {}

std::shared_ptr<Link> Link::LinkWithLink(const Link& other)
{
    auto link = std::make_shared<Link>();
    link->setTitle(other.title());
    link->setUrl(other.url());
    link->setIcon(other.icon());
    link->setIconFilename(other.iconFilename());
    return link;
}

std::shared_ptr<Link> Link::LinkWithXmlString(const QString& text)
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

void Link::toXmlString(QString& text) const
{
    text += QStringLiteral("<Link title=\"") + ProfileText::attributeValue(m_title, defaultTitle) +
            QStringLiteral("\" iconFilename=\"") +
            ProfileText::attributeValue(m_iconFilename, defaultIconFilename) + QStringLiteral("\" URL=\"") +
            ProfileText::attributeValue(m_url, placeholderUrl) + QStringLiteral("\"/>\n");
}

bool Link::saveIconToPath(const QString& folder) const
{
    if (folder.isNull() || m_icon.isNull() || !Paths::isPlainFileName(m_iconFilename))
        return true;
    return NSImageTransforms::saveImage(m_icon, Paths::join(folder, m_iconFilename));
}

void Link::loadIconFromPath(const QString& folder)
{
    if (folder.isNull() || m_icon.isNull() || !Paths::isPlainFileName(m_iconFilename))
        return;
    // Only a regular file that really lies in the folder: a symbolic link could lead anywhere, and a
    // pipe would block the reader for good.
    const QString path = Paths::join(folder, m_iconFilename);
    if (FileTree::isSymLink(path) || !FileTree::isRegularFile(path))
        return;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (!image.isNull())
        setIcon(image);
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
