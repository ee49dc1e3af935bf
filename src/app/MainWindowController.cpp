/*
 * Builds the page's collaborators in its member initialisers, handing each the document, the
 * tables and only the views it works on. It then has the window place their actions and wires the
 * window's signals to them. Members are built in declaration order, so m_tables exists before the
 * editing, clipboard and icon collaborators that take it. The close guard, set in connectWindow
 * and cleared in the destructor, asks the grabber and the quit rules before the window closes.
 */
#include "app/MainWindowController.h"

#include "app/MainWindow.h"
#include "app/ViewContainer.h"
#include "app/WindowStates.h"
#include "views/IconControlButton.h"
#include "views/IconGrabberView.h"
#include "views/SegmentedControl.h"
#include "web/WebColor.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

// m_desktop binds to the given desktop, or to m_systemDesktop when it is null; m_systemDesktop is
// declared first, so it is built before the reference is taken. The lambda given to m_bookmarks
// reads m_documents when it runs, and m_documents is declared, and so built, after m_bookmarks.
MainWindowController::MainWindowController(MainWindow& window, Alerts& alerts, MorphClock& clock,
                                           Desktop* desktop, QObject* parent)
    : QObject(parent), m_window(window), m_desktop(desktop ? *desktop : m_systemDesktop),
      m_tables(new PageTables(m_document,
                              {*window.orbelTable(), *window.linkTable(), *window.orbelTableHint(),
                               *window.linkTableHint(), *window.currentLinkIconButton()},
                              this)),
      m_windowModes(new WindowModes(window, clock, this)),
      m_editing(new EditingCommands(m_document, *m_tables, *window.titleEdit(), this)),
      m_iconWorkflow(m_document, *m_tables), m_droppedLinks(m_document, *m_tables),
      m_clipboard(new ClipboardCommands(m_document, *m_tables, m_droppedLinks, *m_editing, this)),
      m_grabberRoundTrip(
          new GrabberRoundTrip({window, *window.mainView(), *window.iconGrabber(), *window.linkTable()},
                               *m_windowModes, alerts, this)),
      m_iconRefresh(new IconRefresh(m_document, *m_tables, alerts, window, this)),
      m_typedAddressIcons(new TypedAddressIcons(m_document, *m_tables, {}, this)),
      m_bookmarks(new BookmarkCommands(
          m_document, *m_tables, *m_iconRefresh, *m_grabberRoundTrip, alerts, window,
          [this] { return m_documents.lastUsedSaveLoadPath(); }, this)),
      m_documents(m_document, *m_grabberRoundTrip, alerts, m_desktop, window), m_webPages(window, m_desktop),
      m_quitRules(m_document, m_documents), m_quitAction(new QAction(tr("&Quit"), this))
{
    m_quitAction->setShortcut(QKeySequence::Quit);
    // QuitRole lets Qt put the action where the platform keeps Quit, such as the application menu
    // on macOS.
    m_quitAction->setMenuRole(QAction::QuitRole);
    placeActions();
    connectWindow();
    // The main view is shown and the grabber hidden before the container relayouts, so the layout
    // starts from the main view.
    m_window.mainView()->show();
    m_window.iconGrabberView()->hide();
    m_window.viewContainer()->relayout();
    m_window.currentLinkIconButton()->setBorderWidth(5.0f);
    m_window.currentLinkIconButton()->setBorderColor(WebColor::fromValue(QStringLiteral("#3616b6")));
    // The alerts are not owned by the button; the header requires them to outlive the controller.
    m_window.currentLinkIconButton()->setAlerts(&alerts);
    m_editing->showProfile();
    // Called directly because the stateChanged connection only reports later changes.
    updateWindowTitle();
}

void MainWindowController::placeActions()
{
    // Filled by position, in the order of MainWindow::Actions' fields; since almost all of them
    // are QAction pointers, two swapped entries would still compile and put each action in the
    // other's place.
    MainWindow::Actions actions{
        m_documents.newAction(),
        m_documents.openAction(),
        m_documents.openRecentMenu(),
        m_documents.closeAction(),
        m_documents.saveAction(),
        m_documents.saveAsAction(),
        m_documents.saveKeySavesAsAction(),
        m_documents.revertAction(),
        m_bookmarks->importAction(),
        m_bookmarks->exportAction(),
        m_quitAction,
        m_iconRefresh->refreshAction(),
        m_webPages.aboutAction(),
        m_webPages.visitAppPageAction(),
        m_webPages.visitSamplePageAction(),
        m_webPages.visitSupportPageAction(),
        m_webPages.contactAuthorAction(),
        m_webPages.visitAppsPageAction(),
        m_webPages.donateAction(),
        m_documents.loadPageInBrowserAction(),
        {m_editing->addOrbelAction(), m_editing->removeOrbelsAction(), m_editing->combineOrbelsAction()},
        {m_editing->addLinkAction(), m_editing->removeLinksAction()},
        {m_editing->undoAction(), m_editing->redoAction()},
        {m_editing->moveUpAction(), m_editing->moveDownAction()},
        {m_clipboard->cutAction(), m_clipboard->copyAction(), m_clipboard->pasteAction(),
         m_clipboard->deleteAction(), m_clipboard->selectAllAction()}};
    m_window.placeActions(actions);
}

MainWindowController::~MainWindowController()
{
    // The guard's lambda captures this, and the window outlives the controller, so a later close
    // must not call into it.
    m_window.setCloseGuard({});
}

void MainWindowController::connectWindow()
{
    // The close box of the floating grabber leaves the grabber; the page and the window stay.
    m_window.setCloseGuard(
        [this] { return !m_grabberRoundTrip->cancelForClosing() && m_quitRules.mayCloseWindow(); });
    connect(&m_document, &PageDocument::stateChanged, this, &MainWindowController::updateWindowTitle);
    connect(m_window.currentLinkIconButton(), &IconControlButton::imageDropped, this,
            [this](const QImage& image) { m_iconWorkflow.setCurrentLinkIcon(image); });
    connect(m_window.orbelTable(), &EditableTableView::rowsMoved, m_editing,
            &EditingCommands::moveOrbelsBefore);
    connect(m_window.linkTable(), &EditableTableView::rowsMoved, m_editing,
            &EditingCommands::moveLinksBefore);
    // Links dragged from the link table onto an orbel's row are moved into that orbel.
    connect(m_window.orbelTable(), &EditableTableView::rowsDroppedOn, m_editing,
            &EditingCommands::moveLinksToOrbel);
    connect(m_editing, &EditingCommands::statusMessage, this,
            [this](const QString& message) { m_window.statusBar()->showMessage(message); });
    connect(m_window.linkTable(), &LinkTableView::urlDropped, this,
            [this](const QUrl& url) { m_droppedLinks.addLinkFor(url); });
    // followSelection sets the icon button's image from the one selected link, so a new icon
    // fetched for a typed address shows at once.
    connect(m_typedAddressIcons, &TypedAddressIcons::iconChanged, m_tables, &PageTables::followSelection);
    // The grabbing round trip: a click starts it, the grabber's finished signal ends it, and
    // imageGrabbed carries the result.
    connect(m_window.currentLinkIconButton(), &QAbstractButton::clicked, m_grabberRoundTrip,
            &GrabberRoundTrip::startGrabbing);
    connect(m_window.iconGrabber(), &IconGrabberView::finished, m_grabberRoundTrip,
            &GrabberRoundTrip::finishGrabbing);
    connect(m_grabberRoundTrip, &GrabberRoundTrip::imageGrabbed, this,
            [this](const QImage& image) { m_iconWorkflow.setCurrentLinkIcon(image); });
    // Keeps Quit off for as long as a grab is running.
    connect(m_grabberRoundTrip, &GrabberRoundTrip::grabbingChanged, this,
            [this] { m_quitAction->setEnabled(!m_grabberRoundTrip->isGrabbing()); });
    connect(m_quitAction, &QAction::triggered, this, &MainWindowController::quit);
}

void MainWindowController::updateWindowTitle()
{
    WindowStates::updateWindowTitle(m_window, m_document.profile().get());
}

void MainWindowController::quit()
{
    // When the quit rules refuse, nothing happens and the application keeps running.
    if (m_quitRules.mayQuit())
        Q_EMIT terminateRequested();
}
