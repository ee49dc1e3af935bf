#include "app/DroppedLinks.h"

#include "app/IconWorkflow.h"
#include "app/LinkRowsEdit.h"
#include "app/PageTables.h"
#include "desktop/BusyCursor.h"
#include "model/PageDocument.h"
#include "web/SiteIconFinder.h"
#include "web/UrlInfo.h"

#include <QCoreApplication>

QString DroppedLinks::lastPathComponent(const QUrl& url)
{
    QString path = url.path();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == QStringLiteral("/"))
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QImage DroppedLinks::fetchPolishedIcon(const QUrl& url)
{
    const BusyCursor busy;
    return IconWorkflow::polishLinkIcon(SiteIconFinder(m_fetcher).find(url).image);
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
        title = lastPathComponent(url);
    } else {
        title = UrlInfo::bestTitle(url);
        if (fetchIcon)
            icon = fetchPolishedIcon(url);
    }
    return Orbel::newLink(title, urlText, icon, m_document.freshIconFilename());
}
