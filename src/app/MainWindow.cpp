/*
 * Builds the main window's widgets: the page title, the orbel and link tables each with a
 * segmented button row, the link icon button, the page-loading button and a hidden icon grabber
 * view. No commands are created here. placeActions, called with actions made elsewhere, fills the
 * menus and button rows, wires the table keys and only then sets the tab order, since that order
 * includes the new buttons. Closing consults m_closeGuard when one is set.
 */
#include "app/MainWindow.h"

#include "app/ViewContainer.h"
#include "views/EditableTableView.h"
#include "views/FocusRing.h"
#include "views/IconControlButton.h"
#include "views/IconGrabberView.h"
#include "views/SegmentedControl.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Rizava"));
    setWindowIcon(QIcon(QStringLiteral(":/rizava/app/rizava.svg")));
    // The grabbing mode lets the screen show through; the regular mode paints an opaque background over
    // the same see-through surface (see WindowModes), so switching needs no new native window.
    setAttribute(Qt::WA_TranslucentBackground);

    m_viewContainer = new ViewContainer(this);
    setCentralWidget(m_viewContainer);
    buildMainView();
    buildKeyboardAccess();
    m_iconGrabber = new IconGrabberView(m_viewContainer);
    m_iconGrabberView = m_iconGrabber;
    m_iconGrabberView->setObjectName(QStringLiteral("iconGrabberView"));
    // The window takes this size while grabbing.
    m_iconGrabberView->resize(m_iconGrabberView->sizeHint());
    m_iconGrabberView->hide();
    // Where a command says what it did that the user may want to take back.
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    // While the grabber is see-through the window paints no background; the status bar beneath the
    // grabber's panel keeps its own.
    statusBar()->setAutoFillBackground(true);
    // The initial size in the regular mode; the grabber view keeps its own size hint.
    resize(760, 520);
}

void MainWindow::setUpTable(EditableTableView* table)
{
    // Whole rows are selected, and several at once with modifiers; editing starts by double click,
    // the edit key, or a click on an already selected cell.
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    table->verticalHeader()->hide();
    table->setAlternatingRowColors(true);
}

QLabel* MainWindow::makeHint(EditableTableView* table, const QString& text)
{
    // Lies over the table's empty area and lets every click through to the table.
    auto* layout = new QVBoxLayout(table->viewport());
    // Disabled, so it draws in the greyed style.
    auto* hint = new QLabel(text, table->viewport());
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setEnabled(false);
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(hint);
    return hint;
}

void MainWindow::buildMainView()
{
    m_mainView = new QWidget(m_viewContainer);
    m_mainView->setObjectName(QStringLiteral("mainView"));
    auto* grid = new QGridLayout(m_mainView);

    auto* titleLabel = new QLabel(tr("Page title:"), m_mainView);
    m_titleEdit = new QLineEdit(m_mainView);
    titleLabel->setBuddy(m_titleEdit);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(m_titleEdit, 1);
    grid->addLayout(titleRow, 0, 0, 1, 2);

    m_orbelTable = new EditableTableView(m_mainView);
    setUpTable(m_orbelTable);
    m_orbelTable->setObjectName(QStringLiteral("orbelTable"));
    m_orbelTableHint = makeHint(m_orbelTable, tr("An orbel is a named group of links shown together on your "
                                                 "page: add one with the + button below."));
    m_orbelTableButtons = new SegmentedControl(m_mainView);
    m_linkTable = new LinkTableView(m_mainView);
    setUpTable(m_linkTable);
    m_linkTable->setObjectName(QStringLiteral("linkTable"));
    m_linkTableHint = makeHint(m_linkTable, tr("Select one orbel, then add links with the + button below."));
    m_linkTableButtons = new SegmentedControl(m_mainView);

    // Each table sits above its buttons and takes the column's spare height.
    auto* orbelColumn = new QVBoxLayout;
    orbelColumn->addWidget(m_orbelTable, 1);
    orbelColumn->addWidget(m_orbelTableButtons);
    auto* linkColumn = new QVBoxLayout;
    linkColumn->addWidget(m_linkTable, 1);
    linkColumn->addWidget(m_linkTableButtons);
    grid->addLayout(orbelColumn, 1, 0);
    grid->addLayout(linkColumn, 1, 1);
    // Links need the room: a title and a whole web address side by side.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 4);
    // These minimums keep the tables usable whatever the stretch leaves them.
    m_orbelTable->setMinimumSize(150, 140);
    m_linkTable->setMinimumSize(320, 140);

    m_currentLinkIconButton = new IconControlButton(m_mainView);
    m_currentLinkIconButton->setObjectName(QStringLiteral("currentLinkIconButton"));
    m_currentLinkIconButton->setToolTip(tr("Drop an image here to make it the selected link's icon"));
    m_currentLinkIconButton->setAccessibleName(tr("Link Icon"));
    m_loadPageInBrowserButton = new QPushButton(tr("Load Page in Browser"), m_mainView);
    auto* iconColumn = new QVBoxLayout;
    iconColumn->addWidget(m_currentLinkIconButton, 0, Qt::AlignHCenter);
    iconColumn->addStretch();
    iconColumn->addWidget(m_loadPageInBrowserButton);
    grid->addLayout(iconColumn, 1, 2);
}

void MainWindow::placeActions(const Actions& actions)
{
    // setTabChain must run after placeOnControls, because it reads the segments that call adds.
    placeInMenus(actions);
    placeOnControls(actions);
    setTabChain();
}

void MainWindow::setTabChain()
{
    // Tab walks the window in reading order, whatever the tables hold.
    QList<QWidget*> chain{m_titleEdit, m_orbelTable};
    for (int index = 0; index < m_orbelTableButtons->segmentCount(); ++index)
        chain.append(m_orbelTableButtons->segment(index));
    chain.append(m_linkTable);
    for (int index = 0; index < m_linkTableButtons->segmentCount(); ++index)
        chain.append(m_linkTableButtons->segment(index));
    chain.append({m_currentLinkIconButton, m_loadPageInBrowserButton});
    // Each widget is chained to the one before it, so the chain order is exactly the list order.
    for (qsizetype index = 1; index < chain.size(); ++index)
        setTabOrder(chain.at(index - 1), chain.at(index));
}

void MainWindow::placeInMenus(const Actions& actions)
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addActions({actions.newPage, actions.open});
    file->addMenu(actions.openRecent);
    file->addSeparator();
    file->addActions({actions.close, actions.save, actions.saveAs, actions.revert});
    file->addSeparator();
    file->addActions({actions.importBookmarks, actions.exportBookmarks});
    file->addSeparator();
    file->addAction(actions.quit);
    // Its key works wherever the keyboard is in the window.
    addAction(actions.saveKeySavesAs);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addActions(actions.historyCommands);
    edit->addSeparator();
    edit->addActions(actions.clipboardCommands);
    edit->addSeparator();
    edit->addActions(actions.moveCommands);

    QMenu* links = menuBar()->addMenu(tr("&Links"));
    links->addAction(actions.refreshIcons);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(actions.about);
    help->addSeparator();
    help->addActions(
        {actions.visitAppPage, actions.visitSamplePage, actions.visitSupportPage, actions.contactAuthor});
    help->addSeparator();
    help->addActions({actions.visitAppsPage, actions.donate});
}

void MainWindow::placeOnControls(const Actions& actions)
{
    for (QAction* action : actions.orbelCommands)
        m_orbelTableButtons->addSegment(action);
    for (QAction* action : actions.linkCommands)
        m_linkTableButtons->addSegment(action);
    // Each table's add and remove keys are its first two buttons' commands.
    connect(m_orbelTable, &EditableTableView::addRequested, actions.orbelCommands.value(0),
            &QAction::trigger);
    connect(m_orbelTable, &EditableTableView::removeRequested, actions.orbelCommands.value(1),
            &QAction::trigger);
    connect(m_linkTable, &EditableTableView::addRequested, actions.linkCommands.value(0), &QAction::trigger);
    connect(m_linkTable, &EditableTableView::removeRequested, actions.linkCommands.value(1),
            &QAction::trigger);
    // Links dragged from the link table land on an orbel.
    m_orbelTable->setRowDropSource(m_linkTable);
    // The same command on the links themselves.
    m_linkTable->addAction(actions.refreshIcons);
    // The link table's context menu lists its actions, which here is the icon refresh.
    m_linkTable->setContextMenuPolicy(Qt::ActionsContextMenu);

    QAction* loadPage = actions.loadPageInBrowser;
    connect(m_loadPageInBrowserButton, &QPushButton::clicked, loadPage, &QAction::trigger);
    // The button mirrors the action's enabled state on every change; the direct call syncs it at
    // the start.
    const auto follow = [this, loadPage] { m_loadPageInBrowserButton->setEnabled(loadPage->isEnabled()); };
    connect(loadPage, &QAction::changed, this, follow);
    follow();
}

void MainWindow::buildKeyboardAccess()
{
    // One focus ring each for the two tables and the icon button: rectangles for the tables, a
    // circle for the button.
    new FocusRing(m_orbelTable, m_orbelTable, FocusRing::Shape::Rectangle);
    new FocusRing(m_linkTable, m_linkTable, FocusRing::Shape::Rectangle);
    new FocusRing(m_currentLinkIconButton, m_currentLinkIconButton, FocusRing::Shape::Circle);

    m_titleEdit->setAccessibleName(tr("Page Title"));
    m_titleEdit->setAccessibleDescription(tr("The title the saved page shows"));
    m_orbelTable->setAccessibleName(tr("Orbels"));
    m_orbelTable->setAccessibleDescription(
        tr("The page's orbels, each a named group of links. Select one to see its links; F2 renames it, "
           "Insert adds an orbel, Delete removes the selected orbels."));
    m_orbelTableButtons->setAccessibleName(tr("Orbel Commands"));
    m_linkTable->setAccessibleName(tr("Links"));
    m_linkTable->setAccessibleDescription(
        tr("The links of the selected orbel: title and web address. F2 edits a cell, Insert adds a link, "
           "Delete removes the selected links."));
    m_linkTableButtons->setAccessibleName(tr("Link Commands"));
    m_currentLinkIconButton->setAccessibleDescription(
        tr("The selected link's icon. Press it to take a new icon from the screen, or drop an image on it."));
    m_loadPageInBrowserButton->setAccessibleDescription(tr("Opens the saved page in the web browser"));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Without a guard, the window always closes; a guard answering false keeps it open.
    if (m_closeGuard && !m_closeGuard())
        event->ignore();
    else
        event->accept();
}
