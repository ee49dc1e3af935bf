#pragma once

#include "app/BookmarkCommands.h"
#include "app/ClipboardCommands.h"
#include "app/DocumentCommands.h"
#include "app/DroppedLinks.h"
#include "app/EditingCommands.h"
#include "app/GrabberRoundTrip.h"
#include "app/IconRefresh.h"
#include "app/IconWorkflow.h"
#include "app/PageTables.h"
#include "app/QuitRules.h"
#include "app/TypedAddressIcons.h"
#include "app/WebPages.h"
#include "app/WindowModes.h"
#include "desktop/SystemDesktop.h"
#include "model/PageDocument.h"

#include <QObject>

class Alerts;
class Desktop;
class MainWindow;
class MorphClock;
class QAction;

// Wires the main window: it makes the document and the collaborators, each given only the document, the
// alerts and the views it works on, has the window place their actions, and keeps the window's title in
// step with the document. It decides nothing itself.
class MainWindowController : public QObject
{
    Q_OBJECT

public:
    // window, alerts, clock and desktop (null: the user's own) are not owned and must outlive the controller.
    // Construction runs the start-up: an empty profile, the tables, the icon button's look, the panels' start
    // folder (made when missing), the hints and the menu states.
    MainWindowController(MainWindow& window, Alerts& alerts, MorphClock& clock, Desktop* desktop = nullptr,
                         QObject* parent = nullptr);
    ~MainWindowController() override;

    PageDocument& document() { return m_document; }
    PageTables& tables() { return *m_tables; }
    EditingCommands& editing() { return *m_editing; }
    DocumentCommands& documents() { return m_documents; }
    IconWorkflow& iconWorkflow() { return m_iconWorkflow; }
    DroppedLinks& droppedLinks() { return m_droppedLinks; }
    ClipboardCommands& clipboard() { return *m_clipboard; }
    GrabberRoundTrip& grabberRoundTrip() { return *m_grabberRoundTrip; }
    IconRefresh& iconRefresh() { return *m_iconRefresh; }
    TypedAddressIcons& typedAddressIcons() { return *m_typedAddressIcons; }
    BookmarkCommands& bookmarks() { return *m_bookmarks; }
    WebPages& webPages() { return m_webPages; }
    WindowModes& windowModes() { return *m_windowModes; }
    QuitRules& quitRules() { return m_quitRules; }

    // Off while grabbing.
    QAction* quitAction() const { return m_quitAction; }
    // The Quit command: asks when there is something to lose, then asks for the end of the application.
    void quit();

Q_SIGNALS:
    // The user confirmed quitting; the application should end now without asking again.
    void terminateRequested();

private:
    void placeActions();
    void connectWindow();
    // The window's title shows the page's name and its unsaved mark.
    void updateWindowTitle();

    MainWindow& m_window;
    SystemDesktop m_systemDesktop;
    Desktop& m_desktop;
    PageDocument m_document;
    PageTables* m_tables;
    WindowModes* m_windowModes;
    EditingCommands* m_editing;
    IconWorkflow m_iconWorkflow;
    DroppedLinks m_droppedLinks;
    ClipboardCommands* m_clipboard;
    GrabberRoundTrip* m_grabberRoundTrip;
    IconRefresh* m_iconRefresh;
    TypedAddressIcons* m_typedAddressIcons;
    BookmarkCommands* m_bookmarks;
    DocumentCommands m_documents;
    WebPages m_webPages;
    QuitRules m_quitRules;
    QAction* m_quitAction;
};
