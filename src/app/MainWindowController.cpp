#include "app/MainWindowController.h"

#include "app/MainWindow.h"
#include "app/ViewContainer.h"
#include "app/WindowStates.h"
#include "extensions/WebColor.h"
#include "views/IconControlButton.h"
#include "views/IconGrabberView.h"
#include "views/SegmentedControl.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

MainWindowController::MainWindowController(MainWindow& window, Alerts& alerts, MorphClock& clock,
                                           Desktop* desktop, QObject* parent)
    : QObject(parent), m_window(window), m_desktop(desktop ? *desktop : m_systemDesktop),
      m_tables(new PageTables(m_document,
                              {*window.orbelTable(), *window.linkTable(), *window.orbelTableHint(),
                               *window.linkTableHint(), *window.currentLinkIconButton()},
                              this)),
      m_windowModes(new WindowModes(window, clock, this)),
      m_editing(new EditingCommands(m_document, *m_tables, *window.profileTitleTextField(), this)),
      m_iconWorkflow(m_document, *m_tables), m_droppedLinks(m_document, *m_tables),
      m_grabberRoundTrip(new GrabberRoundTrip(window, *m_windowModes, alerts, this)),
      m_iconRefresh(new IconRefresh(m_document, *m_tables, window, this)),
      m_bookmarks(new BookmarkCommands(
          m_document, *m_tables, *m_iconRefresh, alerts, window,
          [this] { return m_documents.lastUsedSaveLoadPath(); }, this)),
      m_documents(m_document, alerts, m_desktop, window), m_webPages(window, m_desktop),
      m_quitRules(m_document, alerts)
{
    connectWindow();
    m_window.mainView()->show();
    m_window.iconGrabberView()->hide();
    m_window.viewContainer()->relayout();
    m_window.currentLinkIconButton()->setBorderWidth(5.0f);
    m_window.currentLinkIconButton()->setBorderColor(WebColor::fromValue(QStringLiteral("#3616b6")));
    m_window.currentLinkIconButton()->setAlerts(&alerts);
    m_editing->showProfile();
    updateMenu();
}

MainWindowController::~MainWindowController()
{
    m_window.setCloseGuard({});
}

void MainWindowController::connectWindow()
{
    // The close box of the floating grabber leaves the grabber; the page and the window stay.
    m_window.setCloseGuard(
        [this] { return !m_grabberRoundTrip->cancelForClosing() && m_quitRules.windowShouldClose(); });
    connect(&m_document, &PageDocument::stateChanged, this, &MainWindowController::updateMenu);
    connect(m_window.orbelTableButtons(), &SegmentedControl::segmentClicked, m_editing,
            &EditingCommands::orbelButtonClicked);
    connect(m_window.linkTableButtons(), &SegmentedControl::segmentClicked, m_editing,
            &EditingCommands::linkButtonClicked);
    connect(m_window.currentLinkIconButton(), &IconControlButton::updateIconForCurrentLink, this,
            [this](const QImage& image) { m_iconWorkflow.updateIconForCurrentLink(image); });
    connectDocumentCommands();
    connect(m_window.linkTable(), &LinkTableView::urlDropped, this,
            [this](const QUrl& url) { m_droppedLinks.urlDropped(url); });
    connect(m_window.currentLinkIconButton(), &QAbstractButton::clicked, m_grabberRoundTrip,
            &GrabberRoundTrip::startGrabbing);
    connect(m_window.iconGrabber(), &IconGrabberView::finished, m_grabberRoundTrip,
            &GrabberRoundTrip::finishGrabbing);
    connect(m_grabberRoundTrip, &GrabberRoundTrip::imageGrabbed, this,
            [this](const QImage& image) { m_iconWorkflow.updateIconForCurrentLink(image); });
    connect(m_grabberRoundTrip, &GrabberRoundTrip::grabbingChanged, this, &MainWindowController::updateMenu);
    connect(m_window.quitMenuItem(), &QAction::triggered, this, &MainWindowController::quit);
    connect(m_window.importBookmarksMenuItem(), &QAction::triggered, m_bookmarks,
            &BookmarkCommands::openBookmarkImport);
    connect(m_window.exportBookmarksMenuItem(), &QAction::triggered, m_bookmarks,
            &BookmarkCommands::exportBookmarks);
    connect(m_window.refreshIconsMenuItem(), &QAction::triggered, m_iconRefresh,
            &IconRefresh::refreshSelectedLinks);
}

void MainWindowController::connectDocumentCommands()
{
    connect(m_window.saveMenuItem(), &QAction::triggered, this, [this] { m_documents.save(); });
    connect(m_window.saveAsMenuItem(), &QAction::triggered, this, [this] { m_documents.saveAs(); });
    connect(m_window.openMenuItem(), &QAction::triggered, this, [this] { m_documents.openPage(); });
    connect(m_window.closeMenuItem(), &QAction::triggered, this, [this] { m_documents.closePage(); });
    connect(m_window.newMenuItem(), &QAction::triggered, this, [this] { m_documents.newPage(); });
    connect(m_window.revertMenuItem(), &QAction::triggered, this, [this] { m_documents.revert(); });
    connect(m_window.loadPageInBrowserButton(), &QPushButton::clicked, this,
            [this] { m_documents.loadPageInBrowser(); });
    connect(m_window.aboutMenuItem(), &QAction::triggered, this, [this] { m_webPages.showAbout(); });
    connect(m_window.contactAuthorMenuItem(), &QAction::triggered, this,
            [this] { m_webPages.contactAuthor(); });
    connect(m_window.visitAppPageMenuItem(), &QAction::triggered, this,
            [this] { m_webPages.visitAppPage(); });
    connect(m_window.visitAppsPageMenuItem(), &QAction::triggered, this,
            [this] { m_webPages.visitAppsPage(); });
    connect(m_window.visitSupportPageMenuItem(), &QAction::triggered, this,
            [this] { m_webPages.visitSupportPage(); });
    connect(m_window.visitSamplePageMenuItem(), &QAction::triggered, this,
            [this] { m_webPages.visitSamplePage(); });
    connect(m_window.donateMenuItem(), &QAction::triggered, this, [this] { m_webPages.donate(); });
}

void MainWindowController::updateMenu()
{
    const OrbelProfile* profile = m_document.profile().get();
    WindowStates::updateMenu(m_window, profile, m_grabberRoundTrip->isGrabbing());
    WindowStates::updateWindowTitle(m_window, profile);
}

void MainWindowController::quit()
{
    if (m_quitRules.applicationShouldTerminate())
        Q_EMIT terminateRequested();
}
