#include "app/DroppedLinks.h"

#include "app/MainWindowController.h"
#include "extensions/SiteIconFinder.h"
#include "extensions/UrlInfo.h"
#include "views/DataSourceTableModel.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// Shows the busy cursor for as long as it lives.
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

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
    return MainWindowController::polishLinkIcon(SiteIconFinder(m_fetcher).find(url).image);
}

void DroppedLinks::urlDropped(const QUrl& url)
{
    if (url.isEmpty())
        return;
    LinkTableDataSource& links = m_controller.linkTableDataSource();
    // Encoded, the text is a well-formed address: no blank, quote or angle bracket reaches the profile
    // file, which is written without escaping, or the page's links.
    const QString urlText = url.toString(QUrl::FullyEncoded);
    QString title;
    QImage icon;
    if (url.isLocalFile()) {
        title = lastPathComponent(url);
    } else {
        title = UrlInfo::bestTitle(url);
        // Without a list for the link the fetch would hold the window for nothing.
        if (links.links())
            icon = fetchPolishedIcon(url);
    }
    const QString iconFilename = m_controller.generateIconFilename();
    const bool adding = links.links() != nullptr;
    links.addLink(title, urlText, icon, iconFilename);
    m_controller.linkTableModel().reloadData();
    m_controller.updateHints();
    if (adding)
        m_controller.documentChanged();
}
