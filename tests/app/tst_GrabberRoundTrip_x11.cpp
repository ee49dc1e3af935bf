#include "DisplayManagers.h"
#include "ImageDifference.h"
#include "PatternWidget.h"
#include "PrivateXServerMain.h"
#include "ScreenPixel.h"
#include "ScriptedAlerts.h"
#include "Xdotool.h"
#include "app/GrabberRoundTrip.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/WindowModes.h"
#include "desktop/CompositorCheck.h"
#include "desktop/MorphClock.h"
#include "model/OrbelProfile.h"
#include "views/ApertureView.h"
#include "views/IconControlButton.h"
#include "views/IconGrabberView.h"
#include "views/OrbelListModel.h"
#include "views/SoundButton.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

PrivateXServer* server = nullptr;
pid_t compositingManager = -1;

// A window manager on a busy machine may take a while to map a window.
constexpr int exposeTimeout = 30000;

// The picture beneath the grabber, its rows three greens apart.
constexpr ScreenPattern known(40, 0, 3);

// Whether the screen shows expected at global and still does a moment later: without a compositing
// manager a moved window may show a stale picture for a moment before it is painted again.
bool screenSettlesOn(const QPoint& global, QRgb expected)
{
    for (int reading = 0; reading < 3; ++reading) {
        if (screenPixel(global) != expected)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Where the X server has window, in global coordinates. Qt learns a position the window manager chose
// only from some of its notices, so after a change of state its own idea may lag behind the screen.
QRect serverGeometry(const QWidget& window)
{
    QProcess xwininfo;
    xwininfo.start(u"xwininfo"_s, {u"-id"_s, QString::number(nativeWindow(window))});
    xwininfo.waitForFinished(5000);
    const QString text = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    const auto value = [&text](const QString& label) {
        const QRegularExpression pattern(QRegularExpression::escape(label) + u":\\s*(-?\\d+)"_s);
        return pattern.match(text).captured(1).toInt();
    };
    return {value(u"Absolute upper-left X"_s), value(u"Absolute upper-left Y"_s), value(u"Width"_s),
            value(u"Height"_s)};
}

// Runs a compositing manager on the test's display, or none; true once the display is in that state.
bool setCompositing(bool on)
{
    if (on && compositingManager <= 0)
        compositingManager = server->startClient(QStringLiteral("xcompmgr"));
    else if (!on && compositingManager > 0 && server->stopClient(compositingManager))
        compositingManager = -1;
    for (int wait = 0; wait < 200 && CompositorCheck::compositingManagerRuns() != on; ++wait)
        QTest::qWait(50);
    return CompositorCheck::compositingManagerRuns() == on;
}

// Presses keys as a user does, on the window that has the keyboard.
void pressKeys(const QString& keys)
{
    Xdotool::run({u"key"_s, u"--clearmodifiers"_s, keys});
}

} // namespace

// The round trip as a user makes it, on an X server of its own with a window manager and a compositing
// manager: a link selected, the icon button pressed, the see-through lens moved over a window with a known
// picture, snapped and accepted.
class TestGrabberRoundTripX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void snapAndAccept_data();
    void snapAndAccept();
    void cancelLeavesTheLinkAlone();
    void withoutACompositingManagerTheUserIsToldAndSeesAStillPicture();
    void theEditingWindowIsOpaque_data();
    void theEditingWindowIsOpaque();
    void everyTripTakesTheGrabbersOwnSizeAndComesBack_data();
    void everyTripTakesTheGrabbersOwnSizeAndComesBack();
    void theFirstTripLeavesTheWholeRingInSight_data();
    void theFirstTripLeavesTheWholeRingInSight();
    void aMaximisedWindowComesBackInItsState_data();
    void aMaximisedWindowComesBackInItsState();
    void theKeyboardComesBackWhereItWas_data();
    void theKeyboardComesBackWhereItWas();
    void commandsThatReplaceThePageWaitWhileGrabbing_data();
    void commandsThatReplaceThePageWaitWhileGrabbing();
    void apertureSizesCaptureExactlyTheirSquare_data();
    void apertureSizesCaptureExactlyTheirSquare();

private:
    OrbelProfile& profile() { return *controller->document().profile(); }
    std::shared_ptr<Link> link(int row) { return profile().orbels()->at(0)->links()->at(row); }
    IconGrabberView* grabber() { return window->iconGrabber(); }
    QRect apertureOnPattern();
    void openGrabber(const QRect& frame);
    void moveWindowBy(const QPoint& delta);
    // Leaves the grabber with Cancel, or with a snap and OK.
    void leaveGrabber(bool accept);
    // Where no compositing manager runs, the user is told once per controller before the grabber opens.
    void expectStillPictureNotice(bool compositing);
    // The screen shows the window's own background colour wherever no view covers the editing view, and
    // in the icon button where its icon is transparent.
    void verifyOpaque(bool iconTransparent);
    // The raw capture is exactly expected, and the selected link holds it polished.
    void verifyIcons(const QImage& capture, const QImage& expected);

    QTemporaryDir home;
    PatternWidget pattern{known, Qt::FramelessWindowHint};
    ScriptedAlerts alerts;
    MorphClock clock;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MainWindowController> controller;
};

void TestGrabberRoundTripX11::initTestCase()
{
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toLocal8Bit());
    pattern.setGeometry(20, 20, 1100, 900);
    QVERIFY(showExposed(pattern, exposeTimeout));
    QTRY_COMPARE(pattern.mapToGlobal(QPoint(0, 0)), QPoint(20, 20));
}

void TestGrabberRoundTripX11::init()
{
    QVERIFY(setCompositing(true));
    window = std::make_unique<MainWindow>();
    controller = std::make_unique<MainWindowController>(*window, alerts, clock);
    auto orbel = std::make_shared<Orbel>();
    orbel->setTitle(u"Sites"_s);
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::green)}) {
        auto site = std::make_shared<Link>();
        site->setTitle(colour.name());
        QImage icon(90, 90, QImage::Format_RGB32);
        icon.fill(colour);
        site->setIcon(icon);
        orbel->links()->append(site);
    }
    controller->tables().orbelModel().insertOrbels(controller->tables().orbelModel().rowCount(), {orbel});
    controller->document().setModified(false);
    window->setGeometry(200, 150, 760, 520);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), exposeTimeout));
    QTRY_VERIFY(window->isActiveWindow());
    for (QTableView* table :
         {static_cast<QTableView*>(window->orbelTable()), static_cast<QTableView*>(window->linkTable())}) {
        const QRect cell = table->visualRect(table->model()->index(table == window->orbelTable() ? 0 : 1, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    QCOMPARE(window->linkTable()->selectionModel()->selectedRows().size(), 1);
}

void TestGrabberRoundTripX11::cleanup()
{
    controller.reset();
    window.reset();
    QVERIFY(alerts.asked.isEmpty());
}

QRect TestGrabberRoundTripX11::apertureOnPattern()
{
    ApertureView* view = grabber()->apertureView();
    const QRect square = view->apertureSquare().toRect();
    return {view->mapToGlobal(square.topLeft()) - pattern.mapToGlobal(QPoint(0, 0)), square.size()};
}

void TestGrabberRoundTripX11::openGrabber(const QRect& frame)
{
    window->setGeometry(frame);
    QTRY_COMPARE(window->geometry(), frame);
    QTest::mouseClick(window->currentLinkIconButton(), Qt::LeftButton);
    QVERIFY(controller->grabberRoundTrip().isGrabbing());
    QCOMPARE(controller->grabberRoundTrip().mainWindowFrame(), frame);
    QVERIFY(grabber()->isVisible());
    QTRY_VERIFY(grabber()->hasFocus());
    QTRY_VERIFY(netWmState(*window).contains(u"_NET_WM_STATE_ABOVE"_s));
    // See-through: the pattern shows in the middle of the aperture, the ring at its edge.
    ApertureView* view = grabber()->apertureView();
    const QRect square = view->apertureSquare().toRect();
    const QPoint centre = view->mapToGlobal(square.center());
    const QPoint onPattern = centre - pattern.mapToGlobal(QPoint(0, 0));
    QTRY_COMPARE_WITH_TIMEOUT(screenPixel(centre), known.at(onPattern.x(), onPattern.y()), 15000);
    QTRY_COMPARE(screenPixel(view->mapToGlobal(QPoint(square.left() + 2, square.center().y()))),
                 view->borderColor().rgb());
}

void TestGrabberRoundTripX11::moveWindowBy(const QPoint& delta)
{
    const QPoint aperture = grabber()->apertureView()->mapToGlobal(QPoint(0, 0));
    window->move(window->pos() + delta);
    QTRY_COMPARE(grabber()->apertureView()->mapToGlobal(QPoint(0, 0)), aperture + delta);
}

void TestGrabberRoundTripX11::verifyIcons(const QImage& capture, const QImage& expected)
{
    QString mismatch = imageDifference(capture.convertToFormat(QImage::Format_RGB32), expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    mismatch = imageDifference(link(1)->icon().convertToFormat(QImage::Format_RGB32),
                               IconWorkflow::polishLinkIcon(expected).convertToFormat(QImage::Format_RGB32));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestGrabberRoundTripX11::snapAndAccept_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<bool>("doOver");
    QTest::newRow("snap") << QRect(200, 150, 760, 520) << false;
    QTest::newRow("moved and resized first") << QRect(140, 110, 840, 600) << false;
    QTest::newRow("do over, second snap") << QRect(200, 150, 760, 520) << true;
}

void TestGrabberRoundTripX11::snapAndAccept()
{
    QFETCH(QRect, frame);
    QFETCH(bool, doOver);
    const QImage before = link(0)->icon();
    QSignalSpy done(grabber(), &IconGrabberView::finished);
    openGrabber(frame);
    grabber()->apertureSizeSlider()->setValue(70);
    moveWindowBy(QPoint(-90, 60));
    QRect onPattern = apertureOnPattern();
    QCOMPARE(onPattern.size(), QSize(70, 70));
    QTest::mouseClick(grabber()->captureButton(), Qt::LeftButton);
    if (doOver) {
        QTest::mouseClick(grabber()->captureButton(), Qt::LeftButton);
        moveWindowBy(QPoint(150, -40));
        onPattern = apertureOnPattern();
        QTest::mouseClick(grabber()->captureButton(), Qt::LeftButton);
    }
    QTest::mouseClick(grabber()->okButton(), Qt::LeftButton);

    // Exactly the pixels beneath the aperture reached the link, polished.
    QCOMPARE(done.size(), 1);
    const QImage capture = done.at(0).at(0).value<QImage>();
    const QImage expected = known.image(onPattern);
    verifyIcons(capture, expected);
    QCOMPARE(link(0)->icon().cacheKey(), before.cacheKey());
    QVERIFY(profile().isModified());
    QVERIFY(controller->documents().saveAsAction()->isEnabled());

    // Back where and as large as it was, opaque, in front, in its regular configuration.
    QVERIFY(!controller->grabberRoundTrip().isGrabbing());
    QVERIFY(window->mainView()->isVisible());
    QTRY_COMPARE(window->geometry(), frame);
    QTRY_VERIFY(window->isActiveWindow());
    QVERIFY(!controller->windowModes().isFloatingTransparent());
    QTRY_VERIFY(!netWmState(*window).contains(u"_NET_WM_STATE_ABOVE"_s));
    const QPoint middle = window->mainView()->mapToGlobal(window->mainView()->rect().center());
    const QPoint middleOnPattern = middle - pattern.mapToGlobal(QPoint(0, 0));
    QTRY_VERIFY(screenPixel(middle) != known.at(middleOnPattern.x(), middleOnPattern.y()));
}

void TestGrabberRoundTripX11::cancelLeavesTheLinkAlone()
{
    const QRect frame(200, 150, 760, 520);
    const QImage before = link(1)->icon();
    openGrabber(frame);
    moveWindowBy(QPoint(50, 50));
    QTest::mouseClick(grabber()->captureButton(), Qt::LeftButton);
    QTest::mouseClick(grabber()->cancelButton(), Qt::LeftButton);
    QCOMPARE(link(1)->icon().cacheKey(), before.cacheKey());
    QVERIFY(!profile().isModified());
    QVERIFY(window->mainView()->isVisible());
    QTRY_COMPARE(window->geometry(), frame);
    QTRY_VERIFY(window->isActiveWindow());
    QTRY_VERIFY(!netWmState(*window).contains(u"_NET_WM_STATE_ABOVE"_s));
}

void TestGrabberRoundTripX11::withoutACompositingManagerTheUserIsToldAndSeesAStillPicture()
{
    QVERIFY(setCompositing(false));
    QSignalSpy done(grabber(), &IconGrabberView::finished);
    alerts.answers = {Alerts::Answer::FirstButton};
    QTest::mouseClick(window->currentLinkIconButton(), Qt::LeftButton);
    QCOMPARE(alerts.asked.size(), 1);
    QCOMPARE(alerts.asked.at(0).title, GrabberRoundTrip::stillPictureTitle);
    alerts.asked.clear();
    QVERIFY(controller->grabberRoundTrip().isGrabbing());
    QVERIFY(!grabber()->apertureView()->backdrop().isNull());

    // Not black: the aperture shows the picture beneath. Checked where the grabber opened: after a move
    // the X server may carry the window's old picture along without a repaint.
    grabber()->apertureSizeSlider()->setValue(70);
    ApertureView* view = grabber()->apertureView();
    const QPoint centre = view->mapToGlobal(view->apertureSquare().toRect().center());
    const QPoint onPattern = centre - pattern.mapToGlobal(QPoint(0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(screenSettlesOn(centre, known.at(onPattern.x(), onPattern.y())), 15000);
    const QRect snapped = apertureOnPattern();
    QTest::mouseClick(grabber()->captureButton(), Qt::LeftButton);
    QTest::mouseClick(grabber()->okButton(), Qt::LeftButton);
    QCOMPARE(done.size(), 1);
    verifyIcons(done.at(0).at(0).value<QImage>(), known.image(snapped));
    QVERIFY(window->mainView()->isVisible());

    // Said once: the second trip asks nothing (an alert would fail the test).
    QTest::mouseClick(window->currentLinkIconButton(), Qt::LeftButton);
    QVERIFY(controller->grabberRoundTrip().isGrabbing());
    QTest::mouseClick(grabber()->cancelButton(), Qt::LeftButton);
    QVERIFY(window->mainView()->isVisible());
}

void TestGrabberRoundTripX11::leaveGrabber(bool accept)
{
    if (accept)
        QTest::mouseClick(grabber()->captureButton(), Qt::LeftButton);
    QTest::mouseClick(accept ? static_cast<QWidget*>(grabber()->okButton()) : grabber()->cancelButton(),
                      Qt::LeftButton);
    QVERIFY(!controller->grabberRoundTrip().isGrabbing());
}

void TestGrabberRoundTripX11::expectStillPictureNotice(bool compositing)
{
    if (compositing)
        return;
    alerts.answers = {Alerts::Answer::FirstButton};
}

void TestGrabberRoundTripX11::verifyOpaque(bool iconTransparent)
{
    const QRgb background = window->palette().color(QPalette::Window).rgb();
    // The focus ring of a table lies just outside it, over the gap between the tables: the keyboard goes
    // to the title field, whose focus shows inside its own frame.
    window->titleEdit()->setFocus(Qt::OtherFocusReason);
    QWidget* view = window->mainView();
    const QRect orbels = window->orbelTable()->geometry();
    const QRect links = window->linkTable()->geometry();
    const QRect icon = window->currentLinkIconButton()->geometry();
    QList<QPoint> uncovered = {
        // Between the two tables.
        view->mapToGlobal(QPoint((orbels.right() + links.left()) / 2, orbels.center().y())),
        // Beneath the icon button.
        view->mapToGlobal(QPoint(icon.center().x(), icon.bottom() + 40)),
        // The view's margin.
        view->mapToGlobal(QPoint(2, view->height() - 3))};
    if (iconTransparent)
        uncovered.append(
            window->currentLinkIconButton()->mapToGlobal(window->currentLinkIconButton()->rect().center()));
    for (const QPoint& point : uncovered) {
        QTRY_COMPARE_WITH_TIMEOUT(screenPixel(point), background, 5000);
        QVERIFY(screenSettlesOn(point, background));
    }
}

void TestGrabberRoundTripX11::theEditingWindowIsOpaque_data()
{
    QTest::addColumn<bool>("compositing");
    QTest::newRow("with a compositing manager") << true;
    QTest::newRow("without a compositing manager") << false;
}

void TestGrabberRoundTripX11::theEditingWindowIsOpaque()
{
    QFETCH(bool, compositing);
    QVERIFY(setCompositing(compositing));
    // An icon read from a page folder may keep its alpha: this one is transparent all over.
    QImage clear(90, 90, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    link(1)->setIcon(clear);
    controller->tables().followSelection();
    verifyOpaque(true);

    expectStillPictureNotice(compositing);
    QTest::mouseClick(window->currentLinkIconButton(), Qt::LeftButton);
    QVERIFY(controller->grabberRoundTrip().isGrabbing());
    alerts.asked.clear();
    // Only the grabbing window lets the picture beneath show, around the aperture too.
    const QPoint corner = grabber()->apertureView()->mapToGlobal(QPoint(3, 3));
    const QPoint onPattern = corner - pattern.mapToGlobal(QPoint(0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(screenSettlesOn(corner, known.at(onPattern.x(), onPattern.y())), 15000);
    leaveGrabber(false);
    verifyOpaque(true);

    QTest::mouseClick(window->currentLinkIconButton(), Qt::LeftButton);
    QVERIFY(controller->grabberRoundTrip().isGrabbing());
    leaveGrabber(true);
    verifyOpaque(false);
}

void TestGrabberRoundTripX11::everyTripTakesTheGrabbersOwnSizeAndComesBack_data()
{
    QTest::addColumn<bool>("compositing");
    QTest::newRow("with a compositing manager") << true;
    QTest::newRow("without a compositing manager") << false;
}

void TestGrabberRoundTripX11::everyTripTakesTheGrabbersOwnSizeAndComesBack()
{
    QFETCH(bool, compositing);
    QVERIFY(setCompositing(compositing));
    struct Trip
    {
        QRect frame;
        bool accept;
    };
    // Moved and resized between the trips, the floating grabber moved during each.
    const QList<Trip> trips = {{QRect(200, 150, 760, 520), false},
                               {QRect(140, 110, 840, 600), true},
                               {QRect(260, 200, 700, 480), false},
                               {QRect(260, 200, 700, 480), true}};
    expectStillPictureNotice(compositing);
    for (const Trip& trip : trips) {
        window->setGeometry(trip.frame);
        QTRY_COMPARE(window->geometry(), trip.frame);
        const QSize editing = window->mainView()->size();
        QTest::mouseClick(window->currentLinkIconButton(), Qt::LeftButton);
        alerts.asked.clear();
        QVERIFY(controller->grabberRoundTrip().isGrabbing());
        QCOMPARE(controller->grabberRoundTrip().mainWindowFrame(), trip.frame);
        // Its own size with whatever notice it shows.
        const QSize own = grabber()->sizeHint().expandedTo(grabber()->minimumSizeHint());
        QCOMPARE(grabber()->size(), own);
        QTRY_COMPARE(window->geometry(), WindowModes::centredFrame(trip.frame, editing, own));
        moveWindowBy(QPoint(45, -30));
        leaveGrabber(trip.accept);
        QCOMPARE(window->geometry(), trip.frame);
        QVERIFY(window->mainView()->isVisible());
        // And it stays there: the window manager agrees.
        QTest::qWait(100);
        QTRY_COMPARE(window->geometry(), trip.frame);
    }
}

void TestGrabberRoundTripX11::theFirstTripLeavesTheWholeRingInSight_data()
{
    QTest::addColumn<bool>("compositing");
    QTest::newRow("with a compositing manager") << true;
    QTest::newRow("without a compositing manager") << false;
}

void TestGrabberRoundTripX11::theFirstTripLeavesTheWholeRingInSight()
{
    QFETCH(bool, compositing);
    QVERIFY(setCompositing(compositing));
    // The largest aperture reaches down to the panel beneath it: a panel made taller after the window
    // was sized (by the notice that no compositing manager runs) covers the ring's bottom.
    grabber()->apertureSizeSlider()->setValue(290);
    expectStillPictureNotice(compositing);
    QTest::mouseClick(window->currentLinkIconButton(), Qt::LeftButton);
    alerts.asked.clear();
    QVERIFY(controller->grabberRoundTrip().isGrabbing());
    QCOMPARE(grabber()->noticeLabel()->isVisibleTo(grabber()), !compositing);
    ApertureView* view = grabber()->apertureView();
    const QWidget* panel = grabber()->noticeLabel()->parentWidget();
    QVERIFY(panel->geometry().top() > view->geometry().bottom());
    QVERIFY(grabber()->height() >= grabber()->sizeHint().height());
    // And as the user sees it: the ring's bottom on the screen.
    const QRectF square = view->apertureSquare();
    const QPoint ringBottom = view->mapToGlobal(QPoint(int(square.center().x()), int(square.bottom()) - 2));
    QTRY_COMPARE_WITH_TIMEOUT(screenPixel(ringBottom), view->borderColor().rgb(), 15000);
    QVERIFY(screenSettlesOn(ringBottom, view->borderColor().rgb()));
    // The notice, where there is one, is wholly inside the window.
    QLabel* notice = grabber()->noticeLabel();
    QVERIFY(grabber()->rect().contains(QRect(notice->mapTo(grabber(), QPoint(0, 0)), notice->size())));
    // Beneath the panel the status bar paints its own background, where the see-through window would
    // show the screen (black without a compositing manager).
    const QStatusBar* statusBar = window->statusBar();
    const QPoint inStatusBar = statusBar->mapToGlobal(statusBar->rect().center());
    QTRY_COMPARE(screenPixel(inStatusBar), statusBar->palette().color(QPalette::Window).rgb());
    leaveGrabber(false);
}

void TestGrabberRoundTripX11::aMaximisedWindowComesBackInItsState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("netWmState");
    QTest::newRow("maximised") << int(Qt::WindowMaximized) << u"_NET_WM_STATE_MAXIMIZED_VERT"_s;
    QTest::newRow("full screen") << int(Qt::WindowFullScreen) << u"_NET_WM_STATE_FULLSCREEN"_s;
}

void TestGrabberRoundTripX11::aMaximisedWindowComesBackInItsState()
{
    QFETCH(int, state);
    QFETCH(QString, netWmState);
    const QRect normal(200, 150, 760, 520);
    QTRY_COMPARE(window->geometry(), normal);
    window->setWindowState(Qt::WindowStates(state));
    QTRY_VERIFY(::netWmState(*window).contains(netWmState));
    QTRY_VERIFY(window->width() > 1000);
    // The window manager may size it in steps: the frame it settles on.
    QTest::qWait(200);
    const QRect large = serverGeometry(*window);
    QCOMPARE(large.size(), window->size());
    // The menu bar and whatever else the window holds beside its view.
    const QSize chrome = large.size() - window->mainView()->size();

    const auto trip = [&](bool accept) {
        QTest::mouseClick(window->currentLinkIconButton(), Qt::LeftButton);
        QVERIFY(controller->grabberRoundTrip().isGrabbing());
        // The grabber takes its own size, not the screen's.
        QTRY_VERIFY(!::netWmState(*window).contains(netWmState));
        QTRY_COMPARE(window->size(), grabber()->size() + chrome);
        QCOMPARE(grabber()->size(), grabber()->sizeHint().expandedTo(grabber()->minimumSizeHint()));
        leaveGrabber(accept);
        QTRY_VERIFY(::netWmState(*window).contains(netWmState));
        QVERIFY(window->windowState().testFlag(Qt::WindowState(state)));
        QTRY_COMPARE(serverGeometry(*window), large);
        QVERIFY(window->mainView()->isVisible());
    };
    trip(false);
    if (QTest::currentTestFailed())
        return;
    // Its normal frame is kept: leaving the state gives it back.
    window->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(!::netWmState(*window).contains(netWmState));
    QTRY_COMPARE(serverGeometry(*window), normal);

    window->setWindowState(Qt::WindowStates(state));
    QTRY_VERIFY(::netWmState(*window).contains(netWmState));
    QTRY_COMPARE(serverGeometry(*window), large);
    trip(true);
}

void TestGrabberRoundTripX11::theKeyboardComesBackWhereItWas_data()
{
    QTest::addColumn<bool>("inLinkTable");
    QTest::newRow("link table") << true;
    QTest::newRow("orbel table") << false;
}

void TestGrabberRoundTripX11::theKeyboardComesBackWhereItWas()
{
    QFETCH(bool, inLinkTable);
    QTableView* table = inLinkTable ? static_cast<QTableView*>(window->linkTable()) : window->orbelTable();
    table->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), table);
    const QString title = profile().title();
    for (bool accept : {false, true}) {
        QTest::mouseClick(window->currentLinkIconButton(), Qt::LeftButton);
        QVERIFY(controller->grabberRoundTrip().isGrabbing());
        QTRY_VERIFY(grabber()->hasFocus());
        leaveGrabber(accept);
        QTRY_VERIFY(window->isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), table);
        QVERIFY(!window->titleEdit()->hasSelectedText());
        // Typing goes to the table, never into the page's title.
        pressKeys(u"x"_s);
        QTest::qWait(100);
        QCOMPARE(window->titleEdit()->text(), title);
        QCOMPARE(profile().title(), title);
    }
}

void TestGrabberRoundTripX11::commandsThatReplaceThePageWaitWhileGrabbing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("keys");
    QTest::newRow("New") << u"New"_s << u"ctrl+n"_s;
    QTest::newRow("Open") << u"Open"_s << u"ctrl+o"_s;
    QTest::newRow("Close") << u"Close"_s << u"ctrl+w"_s;
    QTest::newRow("Revert") << u"Revert"_s << QString();
    QTest::newRow("Import Bookmarks") << u"Import Bookmarks"_s << QString();
    QTest::newRow("Quit") << u"Quit"_s << u"ctrl+q"_s;
    QTest::newRow("the window's close box") << QString() << QString();
}

void TestGrabberRoundTripX11::commandsThatReplaceThePageWaitWhileGrabbing()
{
    QFETCH(QString, command);
    QFETCH(QString, keys);
    const QMap<QString, QAction*> actions = {{u"New"_s, controller->documents().newAction()},
                                             {u"Open"_s, controller->documents().openAction()},
                                             {u"Close"_s, controller->documents().closeAction()},
                                             {u"Revert"_s, controller->documents().revertAction()},
                                             {u"Import Bookmarks"_s, controller->bookmarks().importAction()},
                                             {u"Quit"_s, controller->quitAction()}};
    // A saved page with changes since: every one of these commands would ask, or replace the page.
    for (int n = 0; n < 2; ++n)
        link(n)->setIconFilename(u"icon_%1.png"_s.arg(n));
    QVERIFY(QDir().mkpath(home.path() + u"/pages"_s));
    QVERIFY(profile().saveToBaseFolder(home.path() + u"/pages"_s, u"Home.rizava"_s));
    controller->document().markModified();
    for (QAction* action : actions)
        QVERIFY(action->isEnabled());
    const auto page = controller->document().profile();
    QSignalSpy terminate(controller.get(), &MainWindowController::terminateRequested);
    const QRect frame = window->geometry();
    openGrabber(frame);

    if (command.isEmpty()) {
        // The close box of the floating grabber leaves the grabber, as its Cancel does.
        QVERIFY(pressCloseBox(*window));
        QTRY_VERIFY(!controller->grabberRoundTrip().isGrabbing());
        QTRY_COMPARE(window->geometry(), frame);
    } else {
        QAction* action = actions.value(command);
        QVERIFY(!action->isEnabled());
        action->trigger();
        if (!keys.isEmpty())
            pressKeys(keys);
        QTest::qWait(300);
        QVERIFY(controller->grabberRoundTrip().isGrabbing());
        QVERIFY(grabber()->isVisible());
        leaveGrabber(false);
    }
    // Nothing was asked, replaced or ended; the commands are back.
    QCOMPARE(controller->document().profile(), page);
    QVERIFY(profile().isModified());
    QCOMPARE(terminate.size(), 0);
    QVERIFY(window->isVisible());
    QVERIFY(window->mainView()->isVisible());
    for (QAction* action : actions)
        QVERIFY(action->isEnabled());
}

void TestGrabberRoundTripX11::apertureSizesCaptureExactlyTheirSquare_data()
{
    QTest::addColumn<int>("size");
    for (int size : {70, 71, 180, 289, 290})
        QTest::addRow("%d", size) << size;
}

void TestGrabberRoundTripX11::apertureSizesCaptureExactlyTheirSquare()
{
    QFETCH(int, size);
    QSlider* slider = grabber()->apertureSizeSlider();
    QSignalSpy done(grabber(), &IconGrabberView::finished);
    openGrabber(QRect(200, 150, 760, 520));
    slider->setValue(size);
    QCOMPARE(grabber()->apertureView()->apertureSize(), size);
    moveWindowBy(QPoint(-70, 40));
    // The first pixel is the one under the square's top-left corner, at half a pixel for odd sizes.
    ApertureView* view = grabber()->apertureView();
    const QPointF corner =
        view->mapToGlobal(view->apertureSquare().topLeft()) - pattern.mapToGlobal(QPointF(0, 0));
    const QRect onPattern(QPoint(int(std::floor(corner.x())), int(std::floor(corner.y()))),
                          QSize(size, size));
    leaveGrabber(true);
    QCOMPARE(done.size(), 1);
    verifyIcons(done.at(0).at(0).value<QImage>(), known.image(onPattern));
}

// The test reads the screen: on a display of its own, tests running beside it cannot get in the way.
int main(int argc, char** argv)
{
    return PrivateXServerMain::run<TestGrabberRoundTripX11>(
        argc, argv, QStringLiteral("1280x1024"), PrivateXServerMain::Managers::WindowAndCompositing,
        [](PrivateXServer& privateServer, pid_t compositor) {
            server = &privateServer;
            compositingManager = compositor;
        });
}
#include "tst_GrabberRoundTrip_x11.moc"
