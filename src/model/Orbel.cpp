/*
 * Holds one orbel's title and shared list of links, reads and writes its profile element, passes
 * icon loading and saving on to its links, and offers the list edits the link table uses. fromXml
 * takes text running up to the closing orbel tag and reads each link element in it. Icon loading
 * goes through one IconFileCache so links naming one file share its image.
 */
#include "model/Orbel.h"

#include "model/IconFileCache.h"
#include "model/ProfileText.h"
#include "model/Scanner.h"

namespace {

const QString defaultTitle = QStringLiteral("orbelName");

} // namespace

Orbel::Orbel() : m_title(defaultTitle), m_links(std::make_shared<LinkList>())
{
    m_links->reserve(10);
}

std::shared_ptr<Orbel> Orbel::fromXml(const QString& text)
{
    auto orbel = std::make_shared<Orbel>();

    Scanner scanner(text);
    QString head;
    if (!scanner.find(QStringLiteral("<Orbel")))
        return nullptr;
    // The head runs up to the first ">"; without one there is no head to read, and the orbel is
    // dropped.
    scanner.scanUpToString(QStringLiteral(">"), &head);
    if (scanner.isAtEnd())
        return nullptr;

    Scanner headScanner(head);
    QString title;
    if (!headScanner.readValue(QStringLiteral("title=\""), title))
        return nullptr;
    orbel->setTitle(ProfileText::unescape(title));

    Scanner linkScanner(text);
    // Each link element is cut off at its ">", and one left without it ends the search; elements
    // Link::fromXml cannot read are skipped.
    while (linkScanner.find(QStringLiteral("<Link"))) {
        QString element;
        linkScanner.scanUpToString(QStringLiteral(">"), &element);
        if (linkScanner.isAtEnd())
            break;
        if (auto link = Link::fromXml(element))
            orbel->links()->append(link);
    }
    return orbel;
}

void Orbel::appendXml(QString& text) const
{
    // An empty or blank title would be read back as missing and drop the orbel with all its links.
    text += QStringLiteral("<Orbel title=\"") + ProfileText::attributeValue(m_title, defaultTitle) +
            QStringLiteral("\">\n");
    for (const auto& link : *m_links)
        link->appendXml(text);
    text += QStringLiteral("</Orbel>\n");
}

bool Orbel::saveIconsToPath(const QString& folder) const
{
    // Stops at the first failed write, leaving later links' icons unwritten.
    for (const auto& link : *m_links) {
        if (!link->saveIconToPath(folder))
            return false;
    }
    return true;
}

void Orbel::loadIconsFromPath(const QString& folder)
{
    IconFileCache files(folder);
    loadIconsFrom(files);
}

void Orbel::loadIconsFrom(IconFileCache& files)
{
    for (const auto& link : *m_links)
        link->loadIconFrom(files);
}

bool Orbel::containsIconFilename(const QString& name) const
{
    if (name.isNull())
        return false;
    for (const auto& link : *m_links) {
        // QString finds a null and an empty string equal, so the null test keeps links without a
        // name from matching an empty name.
        if (!link->iconFilename().isNull() && link->iconFilename() == name)
            return true;
    }
    return false;
}

void Orbel::addLink(LinkList& links, const QString& title, const QString& url, const QImage& icon,
                    const QString& iconFilename)
{
    links.append(newLink(title, url, icon, iconFilename));
}

std::shared_ptr<Link> Orbel::newLink(const QString& title, const QString& url, const QImage& icon,
                                     const QString& iconFilename)
{
    auto link = std::make_shared<Link>();
    if (!title.isEmpty())
        link->setTitle(ProfileText::enteredText(title));
    if (!url.isEmpty())
        link->setUrl(ProfileText::enteredText(url));
    if (!icon.isNull())
        link->setIcon(icon);
    link->setIconFilename(iconFilename);
    return link;
}

void Orbel::removeLinks(LinkList& links, const std::set<int>& positions)
{
    // Collected first, so that every position means its place before anything went away.
    LinkList doomed;
    // Example: positions {0, 2} on [A, B, C] take A and C and leave [B]; removing by place one
    // after the other would remove A and then find no place 2 in [B, C].
    for (const int position : positions) {
        if (position >= 0 && position < links.size())
            doomed.append(links.at(position));
    }
    for (const auto& link : doomed)
        links.removeOne(link);
}
