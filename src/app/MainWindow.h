#pragma once

#include "views/LinkTableView.h"

#include <QMainWindow>
#include <functional>

class EditableTableView;
class IconControlButton;
class IconGrabberView;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class SegmentedControl;
class ViewContainer;

// The main window's layout: it makes and owns every view, control and menu item; the controller finds
// them here and wires them. Nothing in this class decides anything.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Asked before the window closes; false keeps it open.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

    ViewContainer* viewContainer = nullptr;
    QWidget* mainView = nullptr;
    QWidget* iconGrabberView = nullptr;
    // The grabber's controls and aperture; it is the grabber view itself.
    IconGrabberView* iconGrabber = nullptr;

    EditableTableView* orbelTable = nullptr;
    LinkTableView* linkTable = nullptr;
    SegmentedControl* orbelTableButtons = nullptr;
    SegmentedControl* linkTableButtons = nullptr;
    QLabel* orbelTableHint = nullptr;
    QLabel* linkTableHint = nullptr;
    QLineEdit* profileTitleTextField = nullptr;
    IconControlButton* currentLinkIconButton = nullptr;
    QPushButton* loadPageInBrowserButton = nullptr;

    QAction* newMenuItem = nullptr;
    QAction* openMenuItem = nullptr;
    QAction* closeMenuItem = nullptr;
    QAction* saveMenuItem = nullptr;
    QAction* saveAsMenuItem = nullptr;
    // The Save key where Save is off but Save As is on, as on a page never saved: it saves as.
    QAction* saveKeySavesAs = nullptr;
    QAction* revertMenuItem = nullptr;
    QAction* importBookmarksMenuItem = nullptr;
    QAction* exportBookmarksMenuItem = nullptr;
    QAction* quitMenuItem = nullptr;
    QAction* refreshIconsMenuItem = nullptr;
    QAction* aboutMenuItem = nullptr;
    QAction* contactAuthorMenuItem = nullptr;
    QAction* visitAppPageMenuItem = nullptr;
    QAction* visitAppsPageMenuItem = nullptr;
    QAction* visitSupportPageMenuItem = nullptr;
    QAction* visitSamplePageMenuItem = nullptr;
    QAction* donateMenuItem = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMainView();
    void buildMenus();
    void buildKeyboardAccess();
    void setUpTable(EditableTableView* table);
    QLabel* makeHint(EditableTableView* table, const QString& text);

    std::function<bool()> m_closeGuard;
};
