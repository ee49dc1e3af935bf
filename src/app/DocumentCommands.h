#pragma once

#include <QString>

class MainWindowController;
class SaveWarningPanel;

// The document side of the main window: Save, Save As, Open and Close of the current profile, the sheet
// that says where a newly saved page is, and opening the saved page in the browser. A cancelled or
// failed command leaves the profile, its place, its flag and the panels' start folder as they were.
class DocumentCommands
{
public:
    explicit DocumentCommands(MainWindowController& controller) : m_controller(controller) {}

    // Saves in the profile's place after the review; a profile without a place goes to Save As.
    void pressedSaveMenuItem();
    // Reviews, then asks where to save; the answer goes to savePanelDone.
    void pressedSaveAsMenuItem();
    // path: the chosen page folder, null when the panel was cancelled.
    void savePanelDone(const QString& path);
    void pressedCloseSaveWarningPanel();
    // Opens the saved page in the web browser; without a place nothing happens.
    void pressedLoadPage();

    // Asks first when there are unsaved changes; the answer goes to openWarningAlertDone.
    void pressedOpenMenuItem();
    // returnCode 1 goes on to the open panel, 0 stops.
    void openWarningAlertDone(int returnCode);
    // path: the chosen page folder, null when the panel was cancelled.
    void openPanelDone(const QString& path);

    // Asks first when there are unsaved changes; the answer goes to closeWarningAlertDone.
    void pressedCloseMenuItem();
    // returnCode 1 replaces the profile with a fresh untitled one, 0 stops.
    void closeWarningAlertDone(int returnCode);

    // Asks first when there are unsaved changes, in words of its own; the answer goes to
    // newWarningAlertDone.
    void pressedNewMenuItem();
    // returnCode 1 replaces the profile with a fresh untitled one, 0 stops.
    void newWarningAlertDone(int returnCode);
    // Reads the profile's page folder again, asking first when there are unsaved changes; the answer
    // goes to revertWarningAlertDone. Without a place nothing happens.
    void pressedRevertMenuItem();
    // returnCode 1 reads the page folder again, 0 stops.
    void revertWarningAlertDone(int returnCode);

    // Made on the first successful Save As; null before.
    SaveWarningPanel* saveWarningPanel() const { return m_saveWarningPanel; }

    // The folder that holds path and the item's own name; an item right in the root has the base "/".
    struct PlaceOfItem
    {
        QString base;
        QString name;
    };
    static PlaceOfItem splitPath(const QString& path);

private:
    // False when the user declined to save after reading the review.
    bool reviewBeforeSaving();
    void showSaveFailed();
    void showSaveWarningPanel(const QString& pageHtmlPath);
    // Replaces the profile with a fresh untitled one, shown in the window as at start-up.
    void startFreshProfile();

    MainWindowController& m_controller;
    SaveWarningPanel* m_saveWarningPanel = nullptr;
};
