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

    viewContainer = new ViewContainer(this);
    setCentralWidget(viewContainer);
    buildMainView();
    iconGrabber = new IconGrabberView(viewContainer);
    iconGrabberView = iconGrabber;
    iconGrabberView->setObjectName(QStringLiteral("iconGrabberView"));
    // The window takes this size while grabbing.
    iconGrabberView->resize(iconGrabberView->sizeHint());
    iconGrabberView->hide();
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
    mainView = new QWidget(viewContainer);
    mainView->setObjectName(QStringLiteral("mainView"));
    auto* grid = new QGridLayout(mainView);

    auto* titleLabel = new QLabel(tr("Page title:"), mainView);
    profileTitleTextField = new QLineEdit(mainView);
    titleLabel->setBuddy(profileTitleTextField);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(profileTitleTextField, 1);
    grid->addLayout(titleRow, 0, 0, 1, 2);

    orbelTable = new EditableTableView(mainView);
    setUpTable(orbelTable);
    orbelTable->setObjectName(QStringLiteral("orbelTable"));
    orbelTableHint = makeHint(orbelTable, tr("An orbel is a named group of links shown together on your "
                                             "page: add one with the + button below."));
    orbelTableButtons =
        new SegmentedControl({QStringLiteral("+"), QStringLiteral("\u2212"), tr("Combine")},
                             {tr("Add Orbel"), tr("Remove Orbels"), tr("Combine Orbels")}, mainView);
    linkTable = new LinkTableView(mainView);
    setUpTable(linkTable);
    linkTable->setObjectName(QStringLiteral("linkTable"));
    linkTableHint = makeHint(linkTable, tr("Select one orbel, then add links with the + button below."));
    linkTableButtons = new SegmentedControl({QStringLiteral("+"), QStringLiteral("\u2212")},
                                            {tr("Add Link"), tr("Remove Links")}, mainView);

    auto* orbelColumn = new QVBoxLayout;
    orbelColumn->addWidget(orbelTable, 1);
    orbelColumn->addWidget(orbelTableButtons);
    auto* linkColumn = new QVBoxLayout;
    linkColumn->addWidget(linkTable, 1);
    linkColumn->addWidget(linkTableButtons);
    grid->addLayout(orbelColumn, 1, 0);
    grid->addLayout(linkColumn, 1, 1);
    // Links need the room: a title and a whole web address side by side.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 4);
    orbelTable->setMinimumSize(150, 140);
    linkTable->setMinimumSize(320, 140);

    currentLinkIconButton = new IconControlButton(mainView);
    currentLinkIconButton->setObjectName(QStringLiteral("currentLinkIconButton"));
    currentLinkIconButton->setToolTip(tr("Drop an image here to make it the selected link's icon"));
    currentLinkIconButton->setAccessibleName(tr("Link Icon"));
    loadPageInBrowserButton = new QPushButton(tr("Load Page in Browser"), mainView);
    auto* iconColumn = new QVBoxLayout;
    iconColumn->addWidget(currentLinkIconButton, 0, Qt::AlignHCenter);
    iconColumn->addStretch();
    iconColumn->addWidget(loadPageInBrowserButton);
    grid->addLayout(iconColumn, 1, 2);
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    newMenuItem = file->addAction(tr("&New"));
    newMenuItem->setShortcut(QKeySequence::New);
    openMenuItem = file->addAction(tr("&Open\u2026"));
    openMenuItem->setShortcut(QKeySequence::Open);
    file->addSeparator();
    closeMenuItem = file->addAction(tr("&Close"));
    closeMenuItem->setShortcut(QKeySequence::Close);
    saveMenuItem = file->addAction(tr("&Save"));
    saveMenuItem->setShortcut(QKeySequence::Save);
    saveAsMenuItem = file->addAction(tr("Save &As\u2026"));
    // Some desktops bind no key to Save As; the common one then.
    saveAsMenuItem->setShortcut(QKeySequence::keyBindings(QKeySequence::SaveAs)
                                    .value(0, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    revertMenuItem = file->addAction(tr("&Revert"));
    file->addSeparator();
    importBookmarksMenuItem = file->addAction(tr("&Import Bookmarks\u2026"));
    exportBookmarksMenuItem = file->addAction(tr("&Export Bookmarks\u2026"));
    file->addSeparator();
    quitMenuItem = file->addAction(tr("&Quit"));
    quitMenuItem->setShortcut(QKeySequence::Quit);
    quitMenuItem->setMenuRole(QAction::QuitRole);

    QMenu* links = menuBar()->addMenu(tr("&Links"));
    refreshIconsMenuItem = links->addAction(tr("Fetch &Icons Again"));
    refreshIconsMenuItem->setToolTip(tr("Fetch the sharpest icon each selected link's site offers"));
    // The same command on the links themselves.
    linkTable->addAction(refreshIconsMenuItem);
    linkTable->setContextMenuPolicy(Qt::ActionsContextMenu);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    aboutMenuItem = help->addAction(tr("&About Rizava"));
    aboutMenuItem->setMenuRole(QAction::AboutRole);
    help->addSeparator();
    visitAppPageMenuItem = help->addAction(tr("Rizava Web Site"));
    visitSamplePageMenuItem = help->addAction(tr("A Sample Page"));
    visitSupportPageMenuItem = help->addAction(tr("Support"));
    contactAuthorMenuItem = help->addAction(tr("Write to Us\u2026"));
    help->addSeparator();
    visitAppsPageMenuItem = help->addAction(tr("More Applications"));
    donateMenuItem = help->addAction(tr("Donate"));
}

void MainWindow::buildKeyboardAccess()
{
    // Tab walks the window in reading order, whatever the tables hold.
    QList<QWidget*> chain{profileTitleTextField, orbelTable};
    for (int index = 0; index < orbelTableButtons->segmentCount(); ++index)
        chain.append(orbelTableButtons->segment(index));
    chain.append(linkTable);
    for (int index = 0; index < linkTableButtons->segmentCount(); ++index)
        chain.append(linkTableButtons->segment(index));
    chain.append({currentLinkIconButton, loadPageInBrowserButton});
    for (qsizetype index = 1; index < chain.size(); ++index)
        setTabOrder(chain.at(index - 1), chain.at(index));

    new FocusRing(orbelTable, orbelTable, FocusRing::Shape::Rectangle);
    new FocusRing(linkTable, linkTable, FocusRing::Shape::Rectangle);
    new FocusRing(currentLinkIconButton, currentLinkIconButton, FocusRing::Shape::Circle);

    connect(orbelTable, &EditableTableView::addRequested, orbelTableButtons->segment(0), &QToolButton::click);
    connect(orbelTable, &EditableTableView::removeRequested, orbelTableButtons->segment(1),
            &QToolButton::click);
    connect(linkTable, &EditableTableView::addRequested, linkTableButtons->segment(0), &QToolButton::click);
    connect(linkTable, &EditableTableView::removeRequested, linkTableButtons->segment(1),
            &QToolButton::click);

    profileTitleTextField->setAccessibleName(tr("Page Title"));
    profileTitleTextField->setAccessibleDescription(tr("The title the saved page shows"));
    orbelTable->setAccessibleName(tr("Groups"));
    orbelTable->setAccessibleDescription(
        tr("The page's groups of links. Select one to see its links; F2 renames it, Insert adds a group, "
           "Delete removes the selected groups."));
    orbelTableButtons->setAccessibleName(tr("Group Commands"));
    linkTable->setAccessibleName(tr("Links"));
    linkTable->setAccessibleDescription(
        tr("The links of the selected group: title and web address. F2 edits a cell, Insert adds a link, "
           "Delete removes the selected links."));
    linkTableButtons->setAccessibleName(tr("Link Commands"));
    currentLinkIconButton->setAccessibleDescription(
        tr("The selected link's icon. Press it to take a new icon from the screen, or drop an image on it."));
    loadPageInBrowserButton->setAccessibleDescription(tr("Opens the saved page in the web browser"));

    saveKeySavesAs = new QAction(this);
    saveKeySavesAs->setShortcut(QKeySequence::Save);
    addAction(saveKeySavesAs);
    connect(saveKeySavesAs, &QAction::triggered, saveAsMenuItem, &QAction::trigger);
    // Never on together with Save, or the key would be ambiguous and do nothing.
    const auto follow = [this] {
        saveKeySavesAs->setEnabled(!saveMenuItem->isEnabled() && saveAsMenuItem->isEnabled());
    };
    connect(saveMenuItem, &QAction::changed, this, follow);
    connect(saveAsMenuItem, &QAction::changed, this, follow);
    follow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeGuard && !m_closeGuard())
        event->ignore();
    else
        event->accept();
}
