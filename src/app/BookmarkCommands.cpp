#include "app/BookmarkCommands.h"

#include "app/BookmarkImportDialog.h"
#include "app/PageTables.h"
#include "desktop/BusyCursor.h"
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "views/Alerts.h"
#include "views/DataSourceTableModel.h"

#include <QDir>

BookmarkCommands::BookmarkCommands(PageDocument& document, PageTables& tables, Alerts& alerts,
                                   QWidget& window, QObject* parent)
    : QObject(parent), m_document(document), m_tables(tables), m_alerts(alerts), m_window(window)
{}

void BookmarkCommands::openBookmarkImport()
{
    BookmarkImportDialog dialog(QDir::homePath(), &m_window);
    if (dialog.exec() == QDialog::Accepted)
        importBookmarks(dialog);
}

void BookmarkCommands::importBookmarks(const BookmarkImportDialog& dialog)
{
    BookmarkImport::Summary summary;
    {
        // Every stored icon is decoded and polished here.
        const BusyCursor busy;
        const OrbelList orbels =
            dialog.chosenOrbels([this] { return m_document.freshIconFilename(); }, &summary);
        const auto profile = m_document.profile();
        if (!orbels.isEmpty() && profile && profile->orbels()) {
            profile->orbels()->append(orbels);
            m_tables.orbelModel().reloadData();
            m_tables.updateHints();
            m_document.markModified();
        }
    }
    m_alerts.runAlert(
        {tr("Bookmarks imported"), BookmarkImport::summaryText(summary), {}, Alerts::Presentation::Sheet, 1});
}
