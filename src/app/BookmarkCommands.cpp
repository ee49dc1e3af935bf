/*
 * Owns the Import and Export Bookmarks actions and runs them against the open page. Both actions
 * are disabled while the grabber is grabbing, and Export also needs a page. Import runs the
 * dialog, gives each imported link a fresh icon file name from the document, and inserts the
 * orbels after the existing rows as one undoable edit. If the dialog asked for icons and a refresh
 * starts, the import summary waits for the refresh to finish. Export writes the page as an HTML
 * bookmark file through a QSaveFile.
 */
#include "app/BookmarkCommands.h"

#include "app/BookmarkImportDialog.h"
#include "app/GrabberRoundTrip.h"
#include "app/IconRefresh.h"
#include "app/OrbelRowsEdit.h"
#include "app/PageTables.h"
#include "bookmarks/BookmarkHtmlWriter.h"
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "views/Alerts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

BookmarkCommands::BookmarkCommands(PageDocument& document, PageTables& tables, IconRefresh& iconRefresh,
                                   const GrabberRoundTrip& grabber, Alerts& alerts, QWidget& window,
                                   std::function<QString()> startFolder, QObject* parent)
    : QObject(parent), m_document(document), m_tables(tables), m_iconRefresh(iconRefresh), m_alerts(alerts),
      m_window(window), m_startFolder(std::move(startFolder)), m_grabber(grabber),
      m_importAction(new QAction(tr("&Import Bookmarks\u2026"), this)),
      m_exportAction(new QAction(tr("&Export Bookmarks\u2026"), this))
{
    connect(m_importAction, &QAction::triggered, this, &BookmarkCommands::openBookmarkImport);
    connect(m_exportAction, &QAction::triggered, this, &BookmarkCommands::exportBookmarks);
    // Any change to the document or to grabbing re-evaluates both actions; the call below sets
    // their first state.
    connect(&document, &PageDocument::stateChanged, this, &BookmarkCommands::updateActions);
    connect(&grabber, &GrabberRoundTrip::grabbingChanged, this, &BookmarkCommands::updateActions);
    updateActions();
}

void BookmarkCommands::updateActions()
{
    const bool grabbing = m_grabber.isGrabbing();
    m_importAction->setEnabled(!grabbing);
    m_exportAction->setEnabled(m_document.profile() && !grabbing);
}

void BookmarkCommands::openBookmarkImport()
{
    BookmarkImportDialog dialog(QDir::homePath(), &m_window);
    if (dialog.exec() == QDialog::Accepted)
        importBookmarks(dialog);
}

void BookmarkCommands::importBookmarks(const BookmarkImportDialog& dialog)
{
    // A copy, so the deferred lambda can add the fetched-icon count to it later.
    BookmarkImport::Summary summary = dialog.importSummary();
    LinkList withoutIcons;
    const OrbelList orbels = dialog.importedOrbels();
    if (!orbels.isEmpty() && m_document.profile()) {
        // Names are handed out here, where the page's own names are known.
        for (const auto& orbel : orbels) {
            for (const auto& link : *orbel->links()) {
                // Every imported link gets a new name, because only the document knows which names
                // its page already uses. Only links still on the default icon are queued for
                // fetching.
                link->setIconFilename(m_document.freshIconFilename());
                if (link->hasDefaultIcon())
                    withoutIcons.append(link);
            }
        }
        // The new orbels go after the existing rows: with 3 rows and 2 orbels, rows 3 and 4 are
        // inserted.
        const int end = m_tables.orbelModel().rowCount();
        RowIndexSet rows;
        for (int row = end; row < end + orbels.size(); ++row)
            rows.insert(row);
        m_document.undoStack().push(new OrbelRowsEdit(m_tables, OrbelRowsEdit::Kind::Insertion, rows, orbels,
                                                      tr("Import Bookmarks")));
    }
    // The sites are asked one link at a time, the window usable meanwhile; the summary follows the last.
    if (dialog.fetchesIcons() &&
        m_iconRefresh.refreshLinks(withoutIcons, tr("Import Bookmarks"),
                                   tr("Fetching the icons of the imported links\u2026"))) {
        // Single-shot, so only this refresh's finished signal shows the summary and later
        // refreshes do not show it again. The lambda is mutable because it writes into its
        // captured copy of the summary.
        connect(
            &m_iconRefresh, &IconRefresh::finished, this,
            [this, summary](int fetched) mutable {
                summary.linksWithFetchedIcons = fetched;
                showImportSummary(summary);
            },
            Qt::SingleShotConnection);
        // Returning here keeps the summary from being shown twice. If no refresh was started, it
        // is shown at once below.
        return;
    }
    showImportSummary(summary);
}

void BookmarkCommands::showImportSummary(const BookmarkImport::Summary& summary)
{
    m_alerts.runAlert({tr("Bookmarks imported"),
                       BookmarkImport::summaryText(summary),
                       {},
                       Alerts::Presentation::WindowModal,
                       Alerts::Answer::FirstButton,
                       Alerts::Icon::Information});
}

void BookmarkCommands::exportBookmarks()
{
    const auto profile = m_document.profile();
    if (!profile)
        return;
    // Named after the page folder, which a file name can always be made of; a title could hold a slash.
    QString name = QFileInfo(profile->filename()).completeBaseName();
    if (name.isEmpty())
        name = tr("Bookmarks");
    // An empty path means the user cancelled the file chooser, so nothing is written.
    const QString path = m_alerts.getExportPath(m_startFolder(), name + QStringLiteral(".html"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    // QSaveFile replaces the target only when commit succeeds. write returns -1 on failure, and
    // that case falls through to the alert.
    if (file.open(QIODevice::WriteOnly) && file.write(BookmarkHtmlWriter::write(*profile)) >= 0 &&
        file.commit())
        return;
    // The alert shows the native form of the path and the file's own error text.
    m_alerts.runAlert({tr("The bookmarks could not be exported."),
                       tr("\u201C%1\u201D could not be written: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()),
                       {},
                       Alerts::Presentation::WindowModal,
                       Alerts::Answer::FirstButton});
}
