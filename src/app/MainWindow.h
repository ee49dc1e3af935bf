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

    ViewContainer* viewContainer() const { return m_viewContainer; }
    QWidget* mainView() const { return m_mainView; }
    QWidget* iconGrabberView() const { return m_iconGrabberView; }
    // The grabber's controls and aperture; it is the grabber view itself.
    IconGrabberView* iconGrabber() const { return m_iconGrabber; }

    EditableTableView* orbelTable() const { return m_orbelTable; }
    LinkTableView* linkTable() const { return m_linkTable; }
    SegmentedControl* orbelTableButtons() const { return m_orbelTableButtons; }
    SegmentedControl* linkTableButtons() const { return m_linkTableButtons; }
    QLabel* orbelTableHint() const { return m_orbelTableHint; }
    QLabel* linkTableHint() const { return m_linkTableHint; }
    QLineEdit* profileTitleTextField() const { return m_profileTitleTextField; }
    IconControlButton* currentLinkIconButton() const { return m_currentLinkIconButton; }
    QPushButton* loadPageInBrowserButton() const { return m_loadPageInBrowserButton; }

    QAction* newMenuItem() const { return m_newMenuItem; }
    QAction* openMenuItem() const { return m_openMenuItem; }
    QAction* closeMenuItem() const { return m_closeMenuItem; }
    QAction* saveMenuItem() const { return m_saveMenuItem; }
    QAction* saveAsMenuItem() const { return m_saveAsMenuItem; }
    // The Save key where Save is off but Save As is on, as on a page never saved: it saves as.
    QAction* saveKeySavesAs() const { return m_saveKeySavesAs; }
    QAction* revertMenuItem() const { return m_revertMenuItem; }
    QAction* importBookmarksMenuItem() const { return m_importBookmarksMenuItem; }
    QAction* exportBookmarksMenuItem() const { return m_exportBookmarksMenuItem; }
    QAction* quitMenuItem() const { return m_quitMenuItem; }
    QAction* refreshIconsMenuItem() const { return m_refreshIconsMenuItem; }
    QAction* aboutMenuItem() const { return m_aboutMenuItem; }
    QAction* contactAuthorMenuItem() const { return m_contactAuthorMenuItem; }
    QAction* visitAppPageMenuItem() const { return m_visitAppPageMenuItem; }
    QAction* visitAppsPageMenuItem() const { return m_visitAppsPageMenuItem; }
    QAction* visitSupportPageMenuItem() const { return m_visitSupportPageMenuItem; }
    QAction* visitSamplePageMenuItem() const { return m_visitSamplePageMenuItem; }
    QAction* donateMenuItem() const { return m_donateMenuItem; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMainView();
    void buildMenus();
    void buildKeyboardAccess();
    void setUpTable(EditableTableView* table);
    QLabel* makeHint(EditableTableView* table, const QString& text);

    std::function<bool()> m_closeGuard;

    ViewContainer* m_viewContainer = nullptr;
    QWidget* m_mainView = nullptr;
    QWidget* m_iconGrabberView = nullptr;
    IconGrabberView* m_iconGrabber = nullptr;
    EditableTableView* m_orbelTable = nullptr;
    LinkTableView* m_linkTable = nullptr;
    SegmentedControl* m_orbelTableButtons = nullptr;
    SegmentedControl* m_linkTableButtons = nullptr;
    QLabel* m_orbelTableHint = nullptr;
    QLabel* m_linkTableHint = nullptr;
    QLineEdit* m_profileTitleTextField = nullptr;
    IconControlButton* m_currentLinkIconButton = nullptr;
    QPushButton* m_loadPageInBrowserButton = nullptr;
    QAction* m_newMenuItem = nullptr;
    QAction* m_openMenuItem = nullptr;
    QAction* m_closeMenuItem = nullptr;
    QAction* m_saveMenuItem = nullptr;
    QAction* m_saveAsMenuItem = nullptr;
    QAction* m_saveKeySavesAs = nullptr;
    QAction* m_revertMenuItem = nullptr;
    QAction* m_importBookmarksMenuItem = nullptr;
    QAction* m_exportBookmarksMenuItem = nullptr;
    QAction* m_quitMenuItem = nullptr;
    QAction* m_refreshIconsMenuItem = nullptr;
    QAction* m_aboutMenuItem = nullptr;
    QAction* m_contactAuthorMenuItem = nullptr;
    QAction* m_visitAppPageMenuItem = nullptr;
    QAction* m_visitAppsPageMenuItem = nullptr;
    QAction* m_visitSupportPageMenuItem = nullptr;
    QAction* m_visitSamplePageMenuItem = nullptr;
    QAction* m_donateMenuItem = nullptr;
};
