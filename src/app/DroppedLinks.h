#pragma once

#include "model/Link.h"
#include "web/IconFetcher.h"

#include <QString>
#include <QUrl>

class PageDocument;
class PageTables;

// Makes a new link of the selected orbel from an address dropped on the link table: a web address gets
// a title made from its host and the sharpest icon the site offers, a local file its file name and the
// default icon.
class DroppedLinks
{
public:
    // document and tables are not owned and must outlive this object.
    DroppedLinks(PageDocument& document, PageTables& tables) : m_document(document), m_tables(tables) {}

    // Appends the link made from url to the selected orbel, as a step of the page's history; the selection
    // stays. A fresh icon file name is used up even when no single orbel is selected, but then no link is
    // added and the site is not asked for its icon. A link that was added is a change of the document, so
    // saving becomes possible and quitting asks first. An empty url does nothing.
    void addLinkFor(const QUrl& url);
    // The link a drop of url makes, with a fresh icon file name; without fetchIcon a web address keeps the
    // default icon and the site is not asked.
    std::shared_ptr<Link> linkFor(const QUrl& url, bool fetchIcon = true);

private:
    // The site's icon made into a link icon, or a null image; holds the window, with a busy cursor, until
    // the fetch ends within its bounds.
    QImage fetchPolishedIcon(const QUrl& url);

    PageDocument& m_document;
    PageTables& m_tables;
    IconFetcher m_fetcher;
};
