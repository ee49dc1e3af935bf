#pragma once

#include "app/DocumentCommands.h"
#include "app/DroppedLinks.h"
#include "app/EditingCommands.h"
#include "app/GrabberRoundTrip.h"
#include "app/IconRefresh.h"
#include "app/IconWorkflow.h"
#include "app/QuitRules.h"
#include "app/SystemDesktop.h"
#include "app/WebPages.h"
#include "app/WindowModes.h"
#include "model/BookmarkImport.h"
#include "views/LinkTableDataSource.h"
#include "views/OrbelTableDataSource.h"

#include <QObject>
#include <QRect>
#include <memory>

class Alerts;
class BookmarkImportDialog;
class Desktop;
class DataSourceTableModel;
class MainWindow;
class MorphClock;
class OrbelProfile;

// The hub of the main window: it owns the current profile, wires the window's views to the data sources
// and to its collaborators (editing, window modes, quit rules), and keeps the hints and the document
// commands' states up to date. Every change of the document reaches documentChanged().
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

    MainWindow& window() { return m_window; }
    Alerts& alerts() { return m_alerts; }
    Desktop& desktop() { return m_desktop; }
    OrbelTableDataSource& orbelTableDataSource() { return m_orbelTableDataSource; }
    LinkTableDataSource& linkTableDataSource() { return m_linkTableDataSource; }
    DataSourceTableModel& orbelTableModel() { return *m_orbelTableModel; }
    DataSourceTableModel& linkTableModel() { return *m_linkTableModel; }
    EditingCommands& editing() { return m_editing; }
    DocumentCommands& documents() { return m_documents; }
    WebPages& webPages() { return m_webPages; }
    WindowModes& windowModes() { return *m_windowModes; }

    std::shared_ptr<OrbelProfile> currentProfile() const { return m_currentProfile; }
    // Lets go of the old profile and makes profile current; the orbel table's data source follows at once.
    void setCurrentProfile(std::shared_ptr<OrbelProfile> profile);

    QString lastUsedSaveLoadPath() const { return m_lastUsedSaveLoadPath; }
    void setLastUsedSaveLoadPath(const QString& path) { m_lastUsedSaveLoadPath = path; }

    void configureWindowAsRegular() { m_windowModes->configureWindowAsRegular(); }
    void configureWindowAsFloatingTransparent() { m_windowModes->configureWindowAsFloatingTransparent(); }
    bool morphFromView(QWidget* outgoing, QWidget* incoming, const QRect& endFrame)
    {
        return m_windowModes->morphFromView(outgoing, incoming, endFrame);
    }

    bool windowShouldClose() { return m_quitRules.windowShouldClose(m_currentProfile.get()); }
    static bool applicationShouldTerminateAfterLastWindowClosed()
    {
        return QuitRules::applicationShouldTerminateAfterLastWindowClosed();
    }
    bool applicationShouldTerminate()
    {
        return m_quitRules.applicationShouldTerminate(m_currentProfile.get());
    }

    void updateHints();
    // The document commands' states and the window's title, which shows the page's name and its unsaved
    // mark.
    void updateMenu();
    // Marks the profile as needing to be saved and refreshes the menu states: whatever changed the
    // document, saving becomes possible and quitting asks first.
    void documentChanged();

    void orbelButtonClicked(int segment) { m_editing.orbelButtonClicked(segment); }
    void linkButtonClicked(int segment) { m_editing.linkButtonClicked(segment); }
    void followSelection() { m_editing.followSelection(); }
    void takeEditedTitle() { m_editing.takeEditedTitle(); }
    QString generateIconFilename() { return m_editing.generateIconFilename(); }

    // The first selected link takes the polished image as its icon; see IconWorkflow.
    void updateIconForCurrentLink(const QImage& image) { m_iconWorkflow.updateIconForCurrentLink(image); }
    static QImage polishLinkIcon(const QImage& image) { return IconWorkflow::polishLinkIcon(image); }

    // A new link of the selected orbel from an address dropped on the link table; see DroppedLinks.
    void urlDropped(const QUrl& url) { m_droppedLinks.urlDropped(url); }

    // Fetches the selected links' icons again, with progress and cancel; see IconRefresh.
    IconRefresh& iconRefresh() { return *m_iconRefresh; }

    // The icon grabber round trip for the selected link; see GrabberRoundTrip.
    GrabberRoundTrip& grabberRoundTrip() { return *m_grabberRoundTrip; }
    void startGrabbing() { m_grabberRoundTrip->startGrabbing(); }
    void finishGrabbing(const QImage& image) { m_grabberRoundTrip->finishGrabbing(image); }
    QRect mainWindowFrame() const { return m_grabberRoundTrip->mainWindowFrame(); }

    // Import Bookmarks: the import panel, then the chosen folders appended to the page as orbels and a
    // summary of what was brought and left out.
    void openBookmarkImport();
    // The orbels of the folders checked in dialog appended to the current page, each link with a fresh icon
    // file name; a change of the document when any came. When the dialog says so, the links without a
    // stored icon then get their sites' icons (see IconRefresh). The summary's sentence is shown either
    // way, after the last icon.
    void importBookmarks(const BookmarkImportDialog& dialog);
    // Export Bookmarks: the page written as an HTML bookmark file where the export panel says; an alert
    // says why when the file cannot be written.
    void exportBookmarks();

    // The Quit command: asks when there is something to lose, then asks for the end of the application.
    void quit();

Q_SIGNALS:
    // The user confirmed quitting; the application should end now without asking again.
    void terminateRequested();

private:
    void connectViews();
    void connectWindow();
    void connectDocumentCommands();
    void showImportSummary(const BookmarkImport::Summary& summary);

    MainWindow& m_window;
    Alerts& m_alerts;
    OrbelTableDataSource m_orbelTableDataSource;
    LinkTableDataSource m_linkTableDataSource;
    DataSourceTableModel* m_orbelTableModel;
    DataSourceTableModel* m_linkTableModel;
    WindowModes* m_windowModes;
    GrabberRoundTrip* m_grabberRoundTrip;
    IconRefresh* m_iconRefresh;
    EditingCommands m_editing;
    IconWorkflow m_iconWorkflow;
    DroppedLinks m_droppedLinks{*this};
    SystemDesktop m_systemDesktop;
    Desktop& m_desktop;
    DocumentCommands m_documents{*this};
    WebPages m_webPages;
    QuitRules m_quitRules;
    std::shared_ptr<OrbelProfile> m_currentProfile;
    QString m_lastUsedSaveLoadPath;
};
