#include "app/IconRefresh.h"

#include "app/IconWorkflow.h"
#include "app/PageTables.h"
#include "model/PageDocument.h"
#include "views/LinkTableView.h"
#include "web/SiteIconFinder.h"

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QProgressDialog>
#include <QTableView>
#include <QTimer>
#include <algorithm>

IconRefresh::IconRefresh(PageDocument& document, PageTables& tables, QWidget& window, QObject* parent)
    : QObject(parent), m_document(document), m_tables(tables), m_window(window),
      m_refreshAction(new QAction(tr("Fetch &Icons Again"), this))
{
    m_refreshAction->setToolTip(tr("Fetch the sharpest icon each selected link's site offers"));
    connect(m_refreshAction, &QAction::triggered, this, &IconRefresh::refreshSelectedLinks);
}

IconRefresh::~IconRefresh()
{
    delete m_progress;
}

void IconRefresh::refreshSelectedLinks()
{
    if (isRunning() || !m_tables.linkModel().orbel())
        return;
    LinkList selected;
    for (const int row : m_tables.selectedLinkRows()) {
        if (const auto link = m_tables.linkModel().link(row))
            selected.append(link);
    }
    refreshLinks(selected, tr("Fetch Icons Again"), tr("Fetching the icons of the selected links\u2026"));
}

bool IconRefresh::refreshLinks(const LinkList& links, const QString& title, const QString& label)
{
    if (isRunning() || links.isEmpty())
        return false;
    for (const std::shared_ptr<Link>& link : links)
        m_pending.append(link);
    m_profile = m_document.profile();
    m_changed.clear();
    m_done = 0;
    m_refreshed = 0;
    m_progress = new QProgressDialog(label, tr("Cancel"), 0, int(m_pending.size()), &m_window);
    m_progress->setWindowTitle(title);
    // The window stays usable while the icons come in.
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(0);
    m_progress->show();
    QTimer::singleShot(0, this, &IconRefresh::refreshNext);
    return true;
}

void IconRefresh::refreshNext()
{
    // Input that came while the last link was fetched waits in the queue, behind this very timer: a
    // click on Cancel must count before the next fetch holds the window again.
    QCoreApplication::processEvents();
    if (m_pending.isEmpty() || !m_progress || m_progress->wasCanceled()) {
        finish();
        return;
    }
    const std::shared_ptr<Link> link = m_pending.takeFirst().lock();
    if (link) {
        const QUrl url(link->url());
        // A local file or a mail address has no site to ask.
        if (!url.isLocalFile() && !url.isRelative()) {
            const QImage icon = SiteIconFinder(m_fetcher).find(url).image;
            if (!icon.isNull()) {
                m_changed.append({link, LinkIconEdit::iconOf(*link)});
                m_document.replaceLinkIcon(*link, IconWorkflow::polishLinkIcon(icon));
                ++m_refreshed;
            }
        }
    }
    if (m_progress)
        m_progress->setValue(++m_done);
    // Back to the event loop before the next link: repaints, other commands and Cancel come first.
    QTimer::singleShot(0, this, &IconRefresh::refreshNext);
}

void IconRefresh::finish()
{
    m_pending.clear();
    delete m_progress;
    // A page closed or replaced meanwhile is not the one whose links changed.
    if (m_refreshed > 0 && !m_profile.expired() && m_profile.lock() == m_document.profile()) {
        auto* edit =
            new QUndoCommand(m_refreshed == 1 ? tr("Fetch Icon") : tr("Fetch %1 Icons").arg(m_refreshed));
        for (const auto& [link, before] : std::as_const(m_changed))
            new LinkIconEdit(m_document, m_tables, link, before, {}, edit);
        m_document.undoStack().push(edit);
    }
    m_changed.clear();
    m_tables.followSelection();
    Q_EMIT finished(m_refreshed);
}
