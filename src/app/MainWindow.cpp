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
    m_iconGrabber = new IconGrabberView(m_viewContainer);
    m_iconGrabberView = m_iconGrabber;
    m_iconGrabberView->setObjectName(QStringLiteral("iconGrabberView"));
    // The window takes this size while grabbing.
    m_iconGrabberView->resize(m_iconGrabberView->sizeHint());
    m_iconGrabberView->hide();
    buildMenus();
    buildKeyboardAccess();
    resize(760, 520);
}

void MainWindow::setUpTable(EditableTableView* table)
{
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
    m_profileTitleTextField = new QLineEdit(m_mainView);
    titleLabel->setBuddy(m_profileTitleTextField);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(m_profileTitleTextField, 1);
    grid->addLayout(titleRow, 0, 0, 1, 2);

    m_orbelTable = new EditableTableView(m_mainView);
    setUpTable(m_orbelTable);
    m_orbelTable->setObjectName(QStringLiteral("orbelTable"));
    m_orbelTableHint = makeHint(m_orbelTable, tr("An orbel is a named group of links shown together on your "
                                                 "page: add one with the + button below."));
    m_orbelTableButtons =
        new SegmentedControl({QStringLiteral("+"), QStringLiteral("\u2212"), tr("Combine")},
                             {tr("Add Orbel"), tr("Remove Orbels"), tr("Combine Orbels")}, m_mainView);
    m_linkTable = new LinkTableView(m_mainView);
    setUpTable(m_linkTable);
    m_linkTable->setObjectName(QStringLiteral("linkTable"));
    m_linkTableHint = makeHint(m_linkTable, tr("Select one orbel, then add links with the + button below."));
    m_linkTableButtons = new SegmentedControl({QStringLiteral("+"), QStringLiteral("\u2212")},
                                              {tr("Add Link"), tr("Remove Links")}, m_mainView);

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

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    m_newMenuItem = file->addAction(tr("&New"));
    m_newMenuItem->setShortcut(QKeySequence::New);
    m_openMenuItem = file->addAction(tr("&Open\u2026"));
    m_openMenuItem->setShortcut(QKeySequence::Open);
    file->addSeparator();
    m_closeMenuItem = file->addAction(tr("&Close"));
    m_closeMenuItem->setShortcut(QKeySequence::Close);
    m_saveMenuItem = file->addAction(tr("&Save"));
    m_saveMenuItem->setShortcut(QKeySequence::Save);
    m_saveAsMenuItem = file->addAction(tr("Save &As\u2026"));
    // Some desktops bind no key to Save As; the common one then.
    m_saveAsMenuItem->setShortcut(QKeySequence::keyBindings(QKeySequence::SaveAs)
                                      .value(0, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    m_revertMenuItem = file->addAction(tr("&Revert"));
    file->addSeparator();
    m_importBookmarksMenuItem = file->addAction(tr("&Import Bookmarks\u2026"));
    m_exportBookmarksMenuItem = file->addAction(tr("&Export Bookmarks\u2026"));
    file->addSeparator();
    m_quitMenuItem = file->addAction(tr("&Quit"));
    m_quitMenuItem->setShortcut(QKeySequence::Quit);
    m_quitMenuItem->setMenuRole(QAction::QuitRole);

    QMenu* links = menuBar()->addMenu(tr("&Links"));
    m_refreshIconsMenuItem = links->addAction(tr("Fetch &Icons Again"));
    m_refreshIconsMenuItem->setToolTip(tr("Fetch the sharpest icon each selected link's site offers"));
    // The same command on the links themselves.
    m_linkTable->addAction(m_refreshIconsMenuItem);
    m_linkTable->setContextMenuPolicy(Qt::ActionsContextMenu);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    m_aboutMenuItem = help->addAction(tr("&About Rizava"));
    m_aboutMenuItem->setMenuRole(QAction::AboutRole);
    help->addSeparator();
    m_visitAppPageMenuItem = help->addAction(tr("Rizava Web Site"));
    m_visitSamplePageMenuItem = help->addAction(tr("A Sample Page"));
    m_visitSupportPageMenuItem = help->addAction(tr("Support"));
    m_contactAuthorMenuItem = help->addAction(tr("Write to Us\u2026"));
    help->addSeparator();
    m_visitAppsPageMenuItem = help->addAction(tr("More Applications"));
    m_donateMenuItem = help->addAction(tr("Donate"));
}

void MainWindow::buildKeyboardAccess()
{
    // Tab walks the window in reading order, whatever the tables hold.
    QList<QWidget*> chain{m_profileTitleTextField, m_orbelTable};
    for (int index = 0; index < m_orbelTableButtons->segmentCount(); ++index)
        chain.append(m_orbelTableButtons->segment(index));
    chain.append(m_linkTable);
    for (int index = 0; index < m_linkTableButtons->segmentCount(); ++index)
        chain.append(m_linkTableButtons->segment(index));
    chain.append({m_currentLinkIconButton, m_loadPageInBrowserButton});
    for (qsizetype index = 1; index < chain.size(); ++index)
        setTabOrder(chain.at(index - 1), chain.at(index));

    new FocusRing(m_orbelTable, m_orbelTable, FocusRing::Shape::Rectangle);
    new FocusRing(m_linkTable, m_linkTable, FocusRing::Shape::Rectangle);
    new FocusRing(m_currentLinkIconButton, m_currentLinkIconButton, FocusRing::Shape::Circle);

    connect(m_orbelTable, &EditableTableView::addRequested, m_orbelTableButtons->segment(0),
            &QToolButton::click);
    connect(m_orbelTable, &EditableTableView::removeRequested, m_orbelTableButtons->segment(1),
            &QToolButton::click);
    connect(m_linkTable, &EditableTableView::addRequested, m_linkTableButtons->segment(0),
            &QToolButton::click);
    connect(m_linkTable, &EditableTableView::removeRequested, m_linkTableButtons->segment(1),
            &QToolButton::click);

    m_profileTitleTextField->setAccessibleName(tr("Page Title"));
    m_profileTitleTextField->setAccessibleDescription(tr("The title the saved page shows"));
    m_orbelTable->setAccessibleName(tr("Groups"));
    m_orbelTable->setAccessibleDescription(
        tr("The page's groups of links. Select one to see its links; F2 renames it, Insert adds a group, "
           "Delete removes the selected groups."));
    m_orbelTableButtons->setAccessibleName(tr("Group Commands"));
    m_linkTable->setAccessibleName(tr("Links"));
    m_linkTable->setAccessibleDescription(
        tr("The links of the selected group: title and web address. F2 edits a cell, Insert adds a link, "
           "Delete removes the selected links."));
    m_linkTableButtons->setAccessibleName(tr("Link Commands"));
    m_currentLinkIconButton->setAccessibleDescription(
        tr("The selected link's icon. Press it to take a new icon from the screen, or drop an image on it."));
    m_loadPageInBrowserButton->setAccessibleDescription(tr("Opens the saved page in the web browser"));

    m_saveKeySavesAs = new QAction(this);
    m_saveKeySavesAs->setShortcut(QKeySequence::Save);
    addAction(m_saveKeySavesAs);
    connect(m_saveKeySavesAs, &QAction::triggered, m_saveAsMenuItem, &QAction::trigger);
    // Never on together with Save, or the key would be ambiguous and do nothing.
    const auto follow = [this] {
        m_saveKeySavesAs->setEnabled(!m_saveMenuItem->isEnabled() && m_saveAsMenuItem->isEnabled());
    };
    connect(m_saveMenuItem, &QAction::changed, this, follow);
    connect(m_saveAsMenuItem, &QAction::changed, this, follow);
    follow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeGuard && !m_closeGuard())
        event->ignore();
    else
        event->accept();
}
