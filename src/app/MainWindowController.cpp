#include "app/MainWindowController.h"

#include "app/BookmarkImportDialog.h"
#include "app/BusyCursor.h"
#include "app/MainWindow.h"
#include "app/StartFolder.h"
#include "app/ViewContainer.h"
#include "app/WindowStates.h"
#include "extensions/NSColorHexadecimalValue.h"
#include "model/OrbelProfile.h"
#include "views/Alerts.h"
#include "views/DataSourceTableModel.h"
#include "views/IconControlButton.h"
#include "views/IconGrabberWindowController.h"
#include "views/SegmentedControl.h"

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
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
    awakeFromNib();
}

MainWindowController::~MainWindowController()
{
    m_window.setCloseGuard({});
}

void MainWindowController::awakeFromNib()
{
    connectWindow();
    m_window.mainView->show();
    m_window.iconGrabberView->hide();
    m_window.viewContainer->relayout();
    m_window.currentLinkIconButton->setBorderWidth(5.0f);
    m_window.currentLinkIconButton->setBorderColor(
        NSColorHexadecimalValue::colorWithWebFormatValue(QStringLiteral("#3616b6")));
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
            &MainWindowController::tableViewSelectionDidChange);
    connect(m_window.linkTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindowController::tableViewSelectionDidChange);
    connect(m_window.orbelTableButtons, &SegmentedControl::segmentClicked, this,
            &MainWindowController::pressedOrbelTableButton);
    connect(m_window.linkTableButtons, &SegmentedControl::segmentClicked, this,
            &MainWindowController::pressedLinkTableButton);
    connect(m_window.profileTitleTextField, &QLineEdit::textEdited, this,
            &MainWindowController::controlTextDidChange);
    connect(m_orbelTableModel, &DataSourceTableModel::cellEdited, this,
            &MainWindowController::documentChanged);
    connect(m_linkTableModel, &DataSourceTableModel::cellEdited, this,
            &MainWindowController::documentChanged);
    connect(m_window.currentLinkIconButton, &IconControlButton::updateIconForCurrentLink, this,
            &MainWindowController::updateIconForCurrentLink);
    connectDocumentCommands();
    connect(m_window.linkTable, &LinkTableView::draggedLinkURL, this, &MainWindowController::draggedLinkURL);
    connect(m_window.currentLinkIconButton, &QAbstractButton::clicked, this,
            &MainWindowController::pressedLinkIconButton);
    connect(m_window.iconGrabberWindowController, &IconGrabberWindowController::iconGrabberDone, this,
            &MainWindowController::iconGrabberDone);
    connect(m_window.quitMenuItem, &QAction::triggered, this, &MainWindowController::pressedQuitMenuItem);
    connect(m_window.importBookmarksMenuItem, &QAction::triggered, this,
            &MainWindowController::pressedImportBookmarksMenuItem);
    connect(m_window.refreshIconsMenuItem, &QAction::triggered, m_iconRefresh,
            &IconRefresh::refreshSelectedLinks);
}

void MainWindowController::connectDocumentCommands()
{
    connect(m_window.saveMenuItem, &QAction::triggered, this, [this] { m_documents.pressedSaveMenuItem(); });
    connect(m_window.saveAsMenuItem, &QAction::triggered, this,
            [this] { m_documents.pressedSaveAsMenuItem(); });
    connect(m_window.openMenuItem, &QAction::triggered, this, [this] { m_documents.pressedOpenMenuItem(); });
    connect(m_window.closeMenuItem, &QAction::triggered, this,
            [this] { m_documents.pressedCloseMenuItem(); });
    connect(m_window.newMenuItem, &QAction::triggered, this, [this] { m_documents.pressedNewMenuItem(); });
    connect(m_window.revertMenuItem, &QAction::triggered, this,
            [this] { m_documents.pressedRevertMenuItem(); });
    connect(m_window.loadPageInBrowserButton, &QPushButton::clicked, this,
            [this] { m_documents.pressedLoadPage(); });
    connect(m_window.aboutMenuItem, &QAction::triggered, this, [this] { m_webPages.pressedAboutMenuItem(); });
    connect(m_window.contactAuthorMenuItem, &QAction::triggered, this,
            [this] { m_webPages.pressedContactAuthor(); });
    connect(m_window.visitAppPageMenuItem, &QAction::triggered, this,
            [this] { m_webPages.pressedVisitAppPage(); });
    connect(m_window.visitAppsPageMenuItem, &QAction::triggered, this,
            [this] { m_webPages.pressedVisitAppsPage(); });
    connect(m_window.visitSupportPageMenuItem, &QAction::triggered, this,
            [this] { m_webPages.pressedVisitSupportPage(); });
    connect(m_window.visitSamplePageMenuItem, &QAction::triggered, this,
            [this] { m_webPages.pressedVisitSamplePage(); });
    connect(m_window.donateMenuItem, &QAction::triggered, this, [this] { m_webPages.pressedDonate(); });
}

void MainWindowController::setCurrentProfile(std::shared_ptr<OrbelProfile> profile)
{
    m_currentProfile = std::move(profile);
    m_orbelTableDataSource.setRizava(m_currentProfile ? m_currentProfile->rizava() : nullptr);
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

void MainWindowController::pressedQuitMenuItem()
{
    if (applicationShouldTerminate())
        Q_EMIT terminateRequested();
}

void MainWindowController::pressedImportBookmarksMenuItem()
{
    BookmarkImportDialog dialog(QDir::homePath(), &m_window);
    if (dialog.exec() == QDialog::Accepted)
        importBookmarks(dialog);
}

void MainWindowController::importBookmarks(const BookmarkImportDialog& dialog)
{
    BookmarkImport::Summary summary;
    {
        // Every stored icon is decoded and polished here.
        const BusyCursor busy;
        const OrbelList orbels = dialog.chosenOrbels([this] { return generateIconFilename(); }, &summary);
        if (!orbels.isEmpty() && m_currentProfile->rizava()) {
            m_currentProfile->rizava()->append(orbels);
            m_orbelTableModel->reloadData();
            updateHints();
            documentChanged();
        }
    }
    m_alerts.runAlert(
        {tr("Bookmarks imported"), BookmarkImport::summaryText(summary), {}, Alerts::Presentation::Sheet, 1});
}
