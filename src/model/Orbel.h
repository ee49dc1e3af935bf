#pragma once

#include "model/Link.h"

#include <QString>
#include <memory>
#include <set>

// One named group of links. The links list is one shared object: the link table's model edits
// this very list while the orbel is selected.
class Orbel
{
public:
    // A new orbel titled "orbelName" with an empty list of links.
    Orbel();

    // An orbel read from one orbel element of the profile file, or null when its head cannot be read.
    // Link elements that cannot be read are left out.
    static std::shared_ptr<Orbel> fromXml(const QString& text);

    // Appends this orbel's element, its link elements included.
    void appendXml(QString& text) const;

    // Passes icon saving and loading on to each link in list order. Saving is true when every link's
    // icon that needed writing was written.
    bool saveIconsToPath(const QString& folder) const;
    void loadIconsFromPath(const QString& folder);
    // The same from the files of one folder that other links read too.
    void loadIconsFrom(IconFileCache& files);

    // The edits of a list of links, as the link table and the tool make them. positions are places in the
    // list before the edit; those outside it are ignored.
    //
    // Appends a new link: an empty or null title or URL and a null icon keep the new link's defaults; the
    // icon file name is always taken, a null one too.
    static void addLink(LinkList& links, const QString& title, const QString& url, const QImage& icon,
                        const QString& iconFilename);
    // The link addLink appends.
    static std::shared_ptr<Link> newLink(const QString& title, const QString& url, const QImage& icon,
                                         const QString& iconFilename);
    // Removes the links at positions, by identity.
    static void removeLinks(LinkList& links, const std::set<int>& positions);

    // True when a link's icon file name equals name exactly (case-sensitive).
    bool containsIconFilename(const QString& name) const;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    std::shared_ptr<LinkList> links() const { return m_links; }
    void setLinks(std::shared_ptr<LinkList> links) { m_links = std::move(links); }

private:
    QString m_title;
    std::shared_ptr<LinkList> m_links;
};

using OrbelList = QList<std::shared_ptr<Orbel>>;
