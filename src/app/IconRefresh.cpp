/*
 * Runs icon fetches for links one at a time, each as its own zero-delay timer step, under a
 * non-modal progress dialog whose Cancel is checked before every fetch. refreshSelectedLinks picks
 * the links, asks first when it falls back to links with the default icon, and hands them to
 * refreshLinks. refreshLinks queues weak references and resets the per-run state. refreshNext
 * takes one link per step, and refresh fetches and polishes its icon and records the old one.
 * finish turns the recorded changes into one undo step and may show a summary of the links that
 * got no icon.
 */
#include "app/IconRefresh.h"

#include "app/IconWorkflow.h"
#include "app/PageTables.h"
#include "model/LinkAddress.h"
#include "model/PageDocument.h"
#include "views/Alerts.h"
#include "views/LinkTableView.h"
#include "web/IconTransport.h"
#include "web/SiteIconFinder.h"

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QProgressDialog>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace {

// How many links, in words.
QString linkCount(int count)
{
    // A count of 0 takes the plural form, "0 links".
    return count == 1 ? IconRefresh::tr("1 link") : IconRefresh::tr("%1 links").arg(count);
}

// The summary names this many links that got no icon at most; a longer list would not fit on the screen.
constexpr int namedMisses = 12;

} // namespace

// The action is parented to this object, so it lives as long as this object does, and each trigger
// runs refreshSelectedLinks.
IconRefresh::IconRefresh(PageDocument& document, PageTables& tables, Alerts& alerts, QWidget& window,
                         QObject* parent)
    : QObject(parent), m_document(document), m_tables(tables), m_alerts(alerts), m_window(window),
      m_refreshAction(new QAction(tr("Fetch &Icons Again"), this))
{
    m_refreshAction->setToolTip(
        tr("Fetch the sharpest icon each selected link's site offers; with no link selected, for every link "
           "without an icon"));
    connect(m_refreshAction, &QAction::triggered, this, &IconRefresh::refreshSelectedLinks);
}

IconRefresh::~IconRefresh()
{
    // m_progress is a QPointer, so it is null once finish has deleted the dialog and this delete
    // then does nothing; a dialog still open goes with this object.
    delete m_progress;
}

void IconRefresh::refreshSelectedLinks()
{
    // Only one run at a time: a second trigger during a run is ignored.
    if (isRunning())
        return;
    bool lackingIcons = false;
    // lackingIcons comes back true exactly when no selected row yields a link; the list then holds
    // default-icon links, and the user must agree before they are fetched.
    const LinkList links = linksToRefresh(&lackingIcons);
    if (lackingIcons && !askToFetch(int(links.size())))
        return;
    const QString label = lackingIcons ? tr("Fetching the icons of the links without one\u2026")
                                       : tr("Fetching the icons of the selected links\u2026");
    // refreshLinks clears m_summarize, so it is set only after a successful start; runs other
    // callers begin through refreshLinks end without a summary.
    if (refreshLinks(links, tr("Fetch Icons Again"), label))
        m_summarize = true;
}

// Selected link rows come first, and rows with no link behind them are skipped. With none, the
// orbels are walked instead: only the selected ones, or every one when none is selected. For
// example, with selected orbel rows {2}, only row 2's default-icon links are taken.
LinkList IconRefresh::linksToRefresh(bool* lackingIcons) const
{
    LinkList links;
    for (const int row : m_tables.selectedLinkRows()) {
        if (const auto link = m_tables.linkModel().link(row))
            links.append(link);
    }
    if (lackingIcons)
        *lackingIcons = links.isEmpty();
    if (!links.isEmpty())
        return links;
    const OrbelListModel& orbels = m_tables.orbelModel();
    const RowIndexSet selectedOrbels = m_tables.selectedOrbelRows();
    for (int row = 0; row < orbels.rowCount(); ++row) {
        const auto orbel = orbels.orbel(row);
        if (!orbel || (!selectedOrbels.empty() && !selectedOrbels.contains(row)))
            continue;
        for (const std::shared_ptr<Link>& link : *orbel->links()) {
            if (link->hasDefaultIcon())
                links.append(link);
        }
    }
    return links;
}

bool IconRefresh::askToFetch(int count)
{
    // The number of selected orbels only picks the wording: 0 means the whole page, 1 and more
    // name the selection.
    const std::size_t orbels = m_tables.selectedOrbelRows().size();
    const QString where = orbels == 0   ? tr("of the page")
                          : orbels == 1 ? tr("of the selected orbel")
                                        : tr("of the selected orbels");
    // With nothing to fetch, an information alert takes the place of the question and no run
    // starts.
    if (count == 0) {
        m_alerts.runAlert({tr("Every link has an icon"),
                           tr("No link %1 has the default icon: there is no icon to fetch. Select links to "
                              "fetch their icons again.")
                               .arg(where),
                           {},
                           Alerts::Presentation::WindowModal,
                           Alerts::Answer::FirstButton,
                           Alerts::Icon::Information});
        return false;
    }
    // Cancel is the default answer; only an explicit Fetch Icons returns true.
    return m_alerts.runAlert({tr("Fetch the icons of %1?").arg(linkCount(count)),
                              (count == 1 ? tr("1 link %1 has the default icon.").arg(where)
                                          : tr("%1 links %2 have the default icon.").arg(count).arg(where)) +
                                  QLatin1Char(' ') +
                                  tr("Their sites are asked for their icons one after the other; the window "
                                     "stays usable and Cancel stops the rest."),
                              {tr("Fetch Icons"), tr("Cancel")},
                              Alerts::Presentation::WindowModal,
                              Alerts::Answer::SecondButton}) == Alerts::Answer::FirstButton;
}

// Every per-run field is reset here, since a run inherits nothing from the previous one. The
// dialog's range is 0 to the link count, so m_done reaches the maximum after the last link. The
// first step is posted to the event loop, so this call returns before any fetch begins.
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
    m_count = int(links.size());
    m_missed.clear();
    m_summarize = false;
    m_progress = new QProgressDialog(label, tr("Cancel"), 0, int(m_pending.size()), &m_window);
    m_progress->setWindowTitle(title);
    // The window stays usable while the icons come in.
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setMinimumDuration(0);
    // With auto-close and auto-reset off, the dialog stays at its maximum and keeps wasCanceled
    // readable until finish deletes it.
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
    // The run ends on an empty queue, on a dialog destroyed with its parent, or on Cancel; any of
    // these goes through finish.
    if (m_pending.isEmpty() || !m_progress || m_progress->wasCanceled()) {
        finish();
        return;
    }
    // A link deleted meanwhile is no longer the user's concern.
    if (const std::shared_ptr<Link> link = m_pending.takeFirst().lock()) {
        if (const auto failure = refresh(link))
            m_missed.append({link->title(), link->url(), *failure});
    }
    // A link that expired still counts as done, so the bar reaches its maximum either way.
    if (m_progress)
        m_progress->setValue(++m_done);
    // Back to the event loop before the next link: repaints, other commands and Cancel come first.
    QTimer::singleShot(0, this, &IconRefresh::refreshNext);
}

// Returns nullopt when the link got a new icon; otherwise it returns why not, and the link keeps
// its icon.
std::optional<IconRefresh::Failure> IconRefresh::refresh(const std::shared_ptr<Link>& link)
{
    // Asked for as the page opens it; a local file, a mail address or words have no site to ask.
    const QUrl url(LinkAddress::asOpened(link->url()));
    if (!IconTransport::fetchable(url))
        return Failure::NotWebAddress;
    const SiteIconFinder::Found found = SiteIconFinder(m_fetcher).find(url);
    if (found.image.isNull()) {
        using Outcome = IconFetcher::Outcome;
        const Outcome outcome = found.faviconOutcome;
        // Only a network error or a timeout counts as the site not answering; any other outcome
        // without an image means the site has no icon.
        return outcome == Outcome::NetworkError || outcome == Outcome::TimedOut ? Failure::NoAnswer
                                                                                : Failure::NoIcon;
    }
    const QImage icon = IconWorkflow::polishLinkIcon(found.image);
    // The old icon is recorded before the replacement, because the undo step built in finish
    // restores exactly this.
    m_changed.append({link, LinkIconEdit::iconOf(*link)});
    m_document.replaceLinkIcon(*link, icon);
    m_document.noteSiteIcon(icon);
    ++m_refreshed;
    return std::nullopt;
}

void IconRefresh::finish()
{
    // Links still queued mean the run stopped early; a Cancel that comes after the last link is
    // not reported as stopped.
    const bool cancelled = !m_pending.isEmpty();
    m_pending.clear();
    delete m_progress;
    // A page closed or replaced meanwhile is not the one whose links changed.
    if (m_refreshed > 0 && !m_profile.expired() && m_profile.lock() == m_document.profile()) {
        // Each child LinkIconEdit reads the link's current, new icon as its "after". When push
        // runs the first redo, it does nothing, because the icons are already in place. Undoing
        // the parent restores every old icon.
        auto* edit =
            new QUndoCommand(m_refreshed == 1 ? tr("Fetch Icon") : tr("Fetch %1 Icons").arg(m_refreshed));
        for (const auto& [link, before] : std::as_const(m_changed))
            new LinkIconEdit(m_document, m_tables, link, before, {}, edit);
        m_document.undoStack().push(edit);
    }
    m_changed.clear();
    m_tables.followSelection();
    if (m_summarize)
        showSummary(cancelled);
    m_summarize = false;
    // Emitted at the end of every run, cancelled or not, with the number of links that got a new
    // icon.
    Q_EMIT finished(m_refreshed);
}

QString IconRefresh::failureText(Failure failure)
{
    // NotWebAddress breaks out to the final return, which also answers any value the switch does
    // not list.
    switch (failure) {
    case Failure::NoIcon:
        return tr("no icon found");
    case Failure::NoAnswer:
        return tr("site did not answer");
    case Failure::NotWebAddress:
        break;
    }
    return tr("not a web address");
}

void IconRefresh::showSummary(bool cancelled)
{
    // For example, 3 icons out of 10 links, cancelled after 4, give "3 icons came. Stopped after 4
    // of 10 links."
    QString text = m_refreshed == 0   ? tr("No icon came.")
                   : m_refreshed == 1 ? tr("1 icon came.")
                                      : tr("%1 icons came.").arg(m_refreshed);
    if (cancelled)
        text += QLatin1Char(' ') + tr("Stopped after %1 of %2.").arg(m_done).arg(linkCount(m_count));
    if (!m_missed.isEmpty()) {
        text += QLatin1Char('\n') + tr("No icon for %1:").arg(linkCount(int(m_missed.size())));
        // With 15 misses, the first 12 are named and "and 3 more" follows.
        for (qsizetype i = 0; i < m_missed.size() && i < namedMisses; ++i) {
            const Missed& missed = m_missed.at(i);
            text += QStringLiteral("\n\u2022 ") +
                    tr("%1 (%2): %3").arg(missed.title, missed.address, failureText(missed.failure));
        }
        if (m_missed.size() > namedMisses)
            text += QLatin1Char('\n') + tr("and %1 more").arg(m_missed.size() - namedMisses);
    }
    m_alerts.runAlert({cancelled ? tr("Fetching icons stopped") : tr("Icons fetched"),
                       text,
                       {},
                       Alerts::Presentation::WindowModal,
                       Alerts::Answer::FirstButton,
                       Alerts::Icon::Information});
}
