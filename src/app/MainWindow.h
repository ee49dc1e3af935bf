#pragma once

#include "views/LinkTableView.h"

#include <QMainWindow>
#include <functional>

class EditableTableView;
class IconControlButton;
class IconGrabberView;
class QAction;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class SegmentedControl;
class ViewContainer;

// The main window's layout: it makes and owns every view and control, and places the commands' actions
// it is given; the controller finds the views here and wires them. Nothing in this class decides anything.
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
    QLineEdit* titleEdit() const { return m_titleEdit; }
    IconControlButton* currentLinkIconButton() const { return m_currentLinkIconButton; }
    QPushButton* loadPageInBrowserButton() const { return m_loadPageInBrowserButton; }

    // The commands' actions, made and enabled by their owners; the window only places them.
    struct Actions
    {
        QAction* newPage;
        QAction* open;
        QMenu* openRecent;
        QAction* close;
        QAction* save;
        QAction* saveAs;
        QAction* saveKeySavesAs;
        QAction* revert;
        QAction* importBookmarks;
        QAction* exportBookmarks;
        QAction* quit;
        QAction* refreshIcons;
        QAction* about;
        QAction* visitAppPage;
        QAction* visitSamplePage;
        QAction* visitSupportPage;
        QAction* contactAuthor;
        QAction* visitAppsPage;
        QAction* donate;
        QAction* loadPageInBrowser;
        QList<QAction*> orbelCommands;
        QList<QAction*> linkCommands;
        // Undo and Redo, then the commands that move rows.
        QList<QAction*> historyCommands;
        QList<QAction*> moveCommands;
        // Cut, Copy, Paste, Delete and Select All.
        QList<QAction*> clipboardCommands;
    };
    // Puts actions in the menus, on the tables' buttons and context menu, on the tables' add and remove
    // keys and on the load page button; the keyboard then walks the window in reading order.
    void placeActions(const Actions& actions);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMainView();
    void placeInMenus(const Actions& actions);
    void placeOnControls(const Actions& actions);
    void buildKeyboardAccess();
    void setTabChain();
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
    QLineEdit* m_titleEdit = nullptr;
    IconControlButton* m_currentLinkIconButton = nullptr;
    QPushButton* m_loadPageInBrowserButton = nullptr;
};
