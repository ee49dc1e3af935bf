#pragma once

#include "app/RecentPages.h"
#include "views/Alerts.h"

#include <QObject>
#include <QString>

class Desktop;
class GrabberRoundTrip;
class PageDocument;
class QAction;
class QMenu;
class QWidget;
class SaveWarningDialog;

// The document side of the main window: Save, Save As, Open and Close of the current profile, the dialog
// that says where a newly saved page is, and opening the saved page in the browser. A cancelled or
// failed command leaves the profile, its place, its flag and the panels' start folder as they were. It
// makes the commands' actions and keeps them enabled as the document and the grabber allow.
class DocumentCommands : public QObject
{
    Q_OBJECT

public:
    // document, grabber, alerts, desktop and window (the save warning panel's parent) are not owned and
    // must outlive this object. The panels start in the user's start folder, made when missing.
    DocumentCommands(PageDocument& document, const GrabberRoundTrip& grabber, Alerts& alerts,
                     Desktop& desktop, QWidget& window, QObject* parent = nullptr);

    QAction* newAction() const { return m_newAction; }
    QAction* openAction() const { return m_openAction; }
    QAction* closeAction() const { return m_closeAction; }
    QAction* saveAction() const { return m_saveAction; }
    QAction* saveAsAction() const { return m_saveAsAction; }
    // The Save key where Save is off but Save As is on, as on a page never saved: it saves as.
    QAction* saveKeySavesAsAction() const { return m_saveKeySavesAsAction; }
    QAction* revertAction() const { return m_revertAction; }
    QAction* loadPageInBrowserAction() const { return m_loadPageInBrowserAction; }
    // The pages last opened or saved, for the File menu; off while grabbing, as Open is.
    QMenu* openRecentMenu() const { return m_openRecentMenu; }

    // Saves in the profile's place after the review; a profile without a place goes to Save As. True when
    // the page was saved.
    bool save();
    // Reviews, then asks where to save; the answer goes to saveTo. True when the page was saved.
    bool saveAs();
    // path: the chosen page folder, null when the panel was cancelled. True when the page was saved.
    bool saveTo(const QString& path);
    void closeSaveWarningDialog();
    // Opens the saved page in the web browser; without a place nothing happens.
    void loadPageInBrowser();

    // Asks first when there are unsaved changes, then offers the open panel.
    void openPage();
    // path: the chosen page folder, null when the panel was cancelled.
    void openFrom(const QString& path);
    // Asks first when there are unsaved changes, then starts a fresh untitled profile.
    void closePage();
    // As closePage, asking in words of its own.
    void newPage();
    // Reads the profile's page folder again, asking first when there are unsaved changes. Without a place
    // nothing happens.
    void revert();

    // When there are unsaved changes, asks (text) whether to save them first, lose them (the button
    // discard) or stop; Save is the default. True when the command may go on: nothing was unsaved, the
    // page was saved, or the user agreed to lose the changes.
    bool saveOrDiscard(const QString& text, const QString& discard, Alerts::Presentation presentation);

    // Where the open and save panels start: the folder of the page last opened or saved as.
    QString lastUsedSaveLoadPath() const { return m_lastUsedSaveLoadPath; }
    void setLastUsedSaveLoadPath(const QString& path) { m_lastUsedSaveLoadPath = path; }

    // The name the save panel proposes for a page titled title: the title made a safe folder name, with
    // the page ending.
    static QString proposedPageName(const QString& title);

    // Made on the first successful Save As; null before.
    SaveWarningDialog* saveWarningDialog() const { return m_saveWarningDialog; }

private:
    void makeActions();
    // Save and Save As while there is something to save, Save and Revert for a page with a place; while
    // grabbing, the commands that would replace the page (New, Open, Close, Revert) are off.
    void updateActions();
    // True when nothing unsaved would be lost, or the user agrees to lose it: text says what would
    // happen, goAhead is the button that lets it. Without a Save: for Revert, which goes back to the save.
    bool confirmDiscard(const QString& text, const QString& goAhead);
    // False when the user declined to save after reading the review.
    bool reviewBeforeSaving();
    void showSaveFailed(const QString& reason);
    static QString openDiscardText();
    // The pages opened or saved lately, shown when the menu opens.
    void fillOpenRecentMenu();
    void openRecentPage(const QString& pagePath);
    // A page opened or saved goes first in Open Recent and into the desktop's recently used files.
    void notePageUsed(const QString& pagePath);
    void showSaveWarningDialog(const QString& pageHtmlPath);
    PageDocument& m_document;
    Alerts& m_alerts;
    Desktop& m_desktop;
    QWidget& m_window;
    QString m_lastUsedSaveLoadPath;
    // The review's warning the user last saved this profile past.
    QString m_reviewSavedPast;
    SaveWarningDialog* m_saveWarningDialog = nullptr;
    const GrabberRoundTrip& m_grabber;
    QAction* m_newAction;
    QAction* m_openAction;
    QAction* m_closeAction;
    QAction* m_saveAction;
    QAction* m_saveAsAction;
    QAction* m_saveKeySavesAsAction;
    QAction* m_revertAction;
    QAction* m_loadPageInBrowserAction;
    QMenu* m_openRecentMenu;
    RecentPages m_recentPages;
};
