#include "app/DroppedLinks.h"

#include "app/IconWorkflow.h"
#include "app/LinkRowsEdit.h"
#include "app/PageTables.h"
#include "desktop/BusyCursor.h"
#include "model/PageDocument.h"
#include "web/SiteIconFinder.h"
#include "web/UrlInfo.h"

#include <QCoreApplication>

namespace {

// The file or folder name at the end of a file URL's path, trailing slashes aside. The root folder has no
// name, where QUrl::fileName() gives an empty one: it is titled by its path, "/".
QString fileTitle(const QUrl& url)
{
    const QUrl withoutSlash = url.adjusted(QUrl::StripTrailingSlash);
    return withoutSlash.path() == QLatin1String("/") ? withoutSlash.path() : withoutSlash.fileName();
}

} // namespace

QImage DroppedLinks::fetchPolishedIcon(const QUrl& url)
{
    const BusyCursor busy;
    const QImage icon = IconWorkflow::polishLinkIcon(SiteIconFinder(m_fetcher).find(url).image);
    // A new address typed for the link later may trade it for the new site's.
    m_document.noteSiteIcon(icon);
    return icon;
}

void DroppedLinks::addLinkFor(const QUrl& url)
{
    if (url.isEmpty())
        return;
    LinkListModel& links = m_tables.linkModel();
    // Without a list for the link the fetch would hold the window for nothing.
    const auto link = linkFor(url, links.orbel() != nullptr);
    if (!links.orbel())
        return;
    // The drop adds a link and leaves the selection as it was.
    const RowIndexSet selected = m_tables.selectedLinkRows();
    m_document.undoStack().push(new LinkRowsEdit(m_tables, LinkRowsEdit::Kind::Insertion, links.orbel(),
                                                 {links.rowCount()}, {link},
                                                 QCoreApplication::translate("DroppedLinks", "Drop Link")));
    m_tables.selectLinkRows(selected);
}

std::shared_ptr<Link> DroppedLinks::linkFor(const QUrl& url, bool fetchIcon)
{
    // Encoded, the text is a well-formed address: no blank, quote or angle bracket reaches the profile
    // file, which is written without escaping, or the page's links.
    const QString urlText = url.toString(QUrl::FullyEncoded);
    QString title;
    QImage icon;
    if (url.isLocalFile()) {
        title = fileTitle(url);
    } else {
        title = UrlInfo::bestTitle(url);
        if (fetchIcon)
            icon = fetchPolishedIcon(url);
    }
    return Orbel::newLink(title, urlText, icon, m_document.freshIconFilename());
}
