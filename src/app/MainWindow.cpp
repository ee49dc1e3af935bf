#include "app/MainWindow.h"

#include "app/ViewContainer.h"
#include "views/IconControlButton.h"
#include "views/IconGrabberWindowController.h"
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
#include <QTableView>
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
    iconGrabberWindowController = new IconGrabberWindowController(viewContainer);
    iconGrabberView = iconGrabberWindowController;
    iconGrabberView->setObjectName(QStringLiteral("iconGrabberView"));
    // The window takes this size while grabbing.
    iconGrabberView->resize(iconGrabberView->sizeHint());
    iconGrabberView->hide();
    buildMenus();
    resize(760, 520);
}

void MainWindow::setUpTable(QTableView* table)
{
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
}

QLabel* MainWindow::makeHint(QTableView* table, const QString& text)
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

    orbelTable = new QTableView(mainView);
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
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);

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

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeGuard && !m_closeGuard())
        event->ignore();
    else
        event->accept();
}
