#include "app/MainWindowController.h"

#include "app/BookmarkImportDialog.h"
#include "app/BusyCursor.h"
#include "app/MainWindow.h"
#include "app/StartFolder.h"
#include "app/ViewContainer.h"
#include "app/WindowStates.h"
#include "extensions/WebColor.h"
#include "model/BookmarkHtmlWriter.h"
#include "model/OrbelProfile.h"
#include "views/Alerts.h"
#include "views/DataSourceTableModel.h"
#include "views/IconControlButton.h"
#include "views/IconGrabberView.h"
#include "views/SegmentedControl.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>

MainWindowController::MainWindowController(MainWindow& window, Alerts& alerts, MorphClock& clock,
                                           Desktop* desktop, QObject* parent)
    : QObject(parent), m_window(window), m_alerts(alerts),
      m_orbelTableModel(new DataSourceTableModel(m_orbelTableDataSource,
                                                 {{OrbelTableDataSource::titleColumn, tr("Orbels")}}, this)),
      m_linkTableModel(new DataSourceTableModel(m_linkTableDataSource,
                                                {{LinkTableDataSource::titleColumn, tr("Title")},
                                                 {LinkTableDataSource::urlColumn, tr("Web Address")}},
                                                this)),
      m_windowModes(new WindowModes(window, clock, this)),
      m_grabberRoundTrip(new GrabberRoundTrip(*this, this)), m_iconRefresh(new IconRefresh(*this, this)),
      m_editing(*this), m_iconWorkflow(*this), m_desktop(desktop ? *desktop : m_systemDesktop),
      m_webPages(window, m_desktop), m_quitRules(alerts)
{
    connectViews();
}

MainWindowController::~MainWindowController()
{
    m_window.setCloseGuard({});
}

void MainWindowController::connectViews()
{
    connectWindow();
    m_window.mainView->show();
    m_window.iconGrabberView->hide();
    m_window.viewContainer->relayout();
    m_window.currentLinkIconButton->setBorderWidth(5.0f);
    m_window.currentLinkIconButton->setBorderColor(WebColor::fromValue(QStringLiteral("#3616b6")));
    m_window.currentLinkIconButton->setAlerts(&m_alerts);
    m_editing.setNextLinkSerialNumber(1);
    setCurrentProfile(std::make_shared<OrbelProfile>());
    m_window.profileTitleTextField->setText(m_currentProfile->title());
    updateHints();
    setLastUsedSaveLoadPath(StartFolder::chooseForUser());
    updateMenu();
}

void MainWindowController::connectWindow()
{
    // The close box of the floating grabber leaves the grabber; the page and the window stay.
    m_window.setCloseGuard([this] { return !m_grabberRoundTrip->cancelForClosing() && windowShouldClose(); });
    m_window.orbelTable->setModel(m_orbelTableModel);
    m_window.linkTable->setModel(m_linkTableModel);
    connect(m_window.orbelTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindowController::followSelection);
    connect(m_window.linkTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindowController::followSelection);
    connect(m_window.orbelTableButtons, &SegmentedControl::segmentClicked, this,
            &MainWindowController::orbelButtonClicked);
    connect(m_window.linkTableButtons, &SegmentedControl::segmentClicked, this,
            &MainWindowController::linkButtonClicked);
    connect(m_window.profileTitleTextField, &QLineEdit::textEdited, this,
            &MainWindowController::takeEditedTitle);
    connect(m_orbelTableModel, &DataSourceTableModel::cellEdited, this,
            &MainWindowController::documentChanged);
    connect(m_linkTableModel, &DataSourceTableModel::cellEdited, this,
            &MainWindowController::documentChanged);
    connect(m_window.currentLinkIconButton, &IconControlButton::updateIconForCurrentLink, this,
            &MainWindowController::updateIconForCurrentLink);
    connectDocumentCommands();
    connect(m_window.linkTable, &LinkTableView::urlDropped, this, &MainWindowController::urlDropped);
    connect(m_window.currentLinkIconButton, &QAbstractButton::clicked, this,
            &MainWindowController::startGrabbing);
    connect(m_window.iconGrabber, &IconGrabberView::finished, this, &MainWindowController::finishGrabbing);
    connect(m_window.quitMenuItem, &QAction::triggered, this, &MainWindowController::quit);
    connect(m_window.importBookmarksMenuItem, &QAction::triggered, this,
            &MainWindowController::openBookmarkImport);
    connect(m_window.exportBookmarksMenuItem, &QAction::triggered, this,
            &MainWindowController::exportBookmarks);
    connect(m_window.refreshIconsMenuItem, &QAction::triggered, m_iconRefresh,
            &IconRefresh::refreshSelectedLinks);
}

void MainWindowController::connectDocumentCommands()
{
    connect(m_window.saveMenuItem, &QAction::triggered, this, [this] { m_documents.save(); });
    connect(m_window.saveAsMenuItem, &QAction::triggered, this, [this] { m_documents.saveAs(); });
    connect(m_window.openMenuItem, &QAction::triggered, this, [this] { m_documents.openPage(); });
    connect(m_window.closeMenuItem, &QAction::triggered, this, [this] { m_documents.closePage(); });
    connect(m_window.newMenuItem, &QAction::triggered, this, [this] { m_documents.newPage(); });
    connect(m_window.revertMenuItem, &QAction::triggered, this, [this] { m_documents.revert(); });
    connect(m_window.loadPageInBrowserButton, &QPushButton::clicked, this,
            [this] { m_documents.loadPageInBrowser(); });
    connect(m_window.aboutMenuItem, &QAction::triggered, this, [this] { m_webPages.showAbout(); });
    connect(m_window.contactAuthorMenuItem, &QAction::triggered, this,
            [this] { m_webPages.contactAuthor(); });
    connect(m_window.visitAppPageMenuItem, &QAction::triggered, this, [this] { m_webPages.visitAppPage(); });
    connect(m_window.visitAppsPageMenuItem, &QAction::triggered, this,
            [this] { m_webPages.visitAppsPage(); });
    connect(m_window.visitSupportPageMenuItem, &QAction::triggered, this,
            [this] { m_webPages.visitSupportPage(); });
    connect(m_window.visitSamplePageMenuItem, &QAction::triggered, this,
            [this] { m_webPages.visitSamplePage(); });
    connect(m_window.donateMenuItem, &QAction::triggered, this, [this] { m_webPages.donate(); });
}

void MainWindowController::setCurrentProfile(std::shared_ptr<OrbelProfile> profile)
{
    m_currentProfile = std::move(profile);
    m_orbelTableDataSource.setOrbels(m_currentProfile ? m_currentProfile->orbels() : nullptr);
}

void MainWindowController::updateHints()
{
    WindowStates::updateHints(m_window, m_orbelTableDataSource, m_linkTableDataSource);
}

void MainWindowController::updateMenu()
{
    WindowStates::updateMenu(m_window, m_currentProfile.get(), m_grabberRoundTrip->isGrabbing());
    WindowStates::updateWindowTitle(m_window, m_currentProfile.get());
}

void MainWindowController::documentChanged()
{
    m_editing.forgetTitleBaseline();
    if (m_currentProfile)
        m_currentProfile->setNeedsToBeSaved(true);
    updateMenu();
}

void MainWindowController::quit()
{
    if (applicationShouldTerminate())
        Q_EMIT terminateRequested();
}

void MainWindowController::openBookmarkImport()
{
    BookmarkImportDialog dialog(QDir::homePath(), &m_window);
    if (dialog.exec() == QDialog::Accepted)
        importBookmarks(dialog);
}

void MainWindowController::importBookmarks(const BookmarkImportDialog& dialog)
{
    BookmarkImport::Summary summary;
    LinkList withoutIcons;
    {
        // Every stored icon is decoded and polished here.
        const BusyCursor busy;
        const OrbelList orbels = dialog.chosenOrbels([this] { return generateIconFilename(); }, &summary);
        if (!orbels.isEmpty() && m_currentProfile->orbels()) {
            m_currentProfile->orbels()->append(orbels);
            m_orbelTableModel->reloadData();
            updateHints();
            documentChanged();
            for (const auto& orbel : orbels) {
                for (const auto& link : *orbel->links()) {
                    if (link->hasDefaultIcon())
                        withoutIcons.append(link);
                }
            }
        }
    }
    // The sites are asked one link at a time, the window usable meanwhile; the summary follows the last.
    if (dialog.fetchesIcons() &&
        m_iconRefresh->refreshLinks(withoutIcons, tr("Import Bookmarks"),
                                    tr("Fetching the icons of the imported links\u2026"))) {
        connect(
            m_iconRefresh, &IconRefresh::finished, this,
            [this, summary](int fetched) mutable {
                summary.linksWithFetchedIcons = fetched;
                showImportSummary(summary);
            },
            Qt::SingleShotConnection);
        return;
    }
    showImportSummary(summary);
}

void MainWindowController::showImportSummary(const BookmarkImport::Summary& summary)
{
    m_alerts.runAlert(
        {tr("Bookmarks imported"), BookmarkImport::summaryText(summary), {}, Alerts::Presentation::Sheet, 1});
}

void MainWindowController::exportBookmarks()
{
    if (!m_currentProfile)
        return;
    // Named after the page folder, which a file name can always be made of; a title could hold a slash.
    QString name = QFileInfo(m_currentProfile->filename()).completeBaseName();
    if (name.isEmpty())
        name = tr("Bookmarks");
    const QString path = m_alerts.runExportPanel(m_lastUsedSaveLoadPath, name + QStringLiteral(".html"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(BookmarkHtmlWriter::write(*m_currentProfile)) >= 0 &&
        file.commit())
        return;
    m_alerts.runAlert({tr("The bookmarks could not be exported."),
                       tr("\u201C%1\u201D could not be written: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()),
                       {},
                       Alerts::Presentation::Sheet,
                       1});
}
