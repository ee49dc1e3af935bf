/*
 * Tests WindowModes, which moves a window between views and between a regular and a floating look.
 * centredFrame is checked as plain arithmetic, while morphFromView runs against a SteppingClock
 * whose step sets how far each reading advances and whose onReading hook lets a test record the
 * window mid-morph or start a second morph. The Fixture gives a 400 by 300 window filled by a
 * container holding a visible outgoing view and a hidden 200 by 100 incoming view, the sizes the
 * expected frames are worked from. The mode tests send mouse events and read the window's flags.
 */
#include "SteppingClock.h"
#include "app/ViewContainer.h"
#include "app/WindowModes.h"

#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

namespace {

// A window whose whole area is a container of two views, as big as the outgoing view.
struct Fixture
{
    SteppingClock clock;
    QWidget window;
    ViewContainer* container = new ViewContainer(&window);
    QWidget* outgoing = new QWidget(container);
    QWidget* incoming = new QWidget(container);
    // Declared last, so the clock and the window already exist when modes is built, and it is
    // destroyed before them.
    WindowModes modes{window, clock};

    Fixture()
    {
        // No margins, so the container fills the whole window.
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(container);
        // The incoming view's own size is what a morph into it centres the window on.
        incoming->resize(200, 100);
        incoming->hide();
        window.setGeometry(100, 100, 400, 300);
        window.show();
    }
};

// A view with a size of its own, as a view with a layout has.
class SizedView : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {200, 100}; }
};

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& local, Qt::MouseButtons buttons)
{
    // The button that changes is always Left; buttons is what is held after the event, NoButton on
    // release.
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class TestWindowModes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void centredFrame_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QSize>("outgoing");
        QTest::addColumn<QSize>("incoming");
        QTest::addColumn<QRect>("expected");
        // The window loses 200 in width and 200 in height, so it moves in by half of each, 100,
        // from (100, 100) to (200, 200).
        QTest::newRow("into a smaller view")
            << QRect(100, 100, 400, 300) << QSize(400, 300) << QSize(200, 100) << QRect(200, 200, 200, 100);
        QTest::newRow("into a larger view")
            << QRect(200, 200, 200, 100) << QSize(200, 100) << QSize(400, 300) << QRect(100, 100, 400, 300);
        // The 30 the window has above the 300-high view is kept: height 100 + 30 = 130, and y
        // moves by (300 - 100) / 2 = 100.
        QTest::newRow("a menu bar above the views is kept")
            << QRect(100, 100, 400, 330) << QSize(400, 300) << QSize(200, 100) << QRect(200, 200, 200, 130);
        // The differences are 301 - 100 = 201 and 201 - 100 = 101; x 101 and y 51 show that half
        // of an odd difference is rounded up.
        QTest::newRow("odd difference")
            << QRect(0, 0, 301, 201) << QSize(301, 201) << QSize(100, 100) << QRect(101, 51, 100, 100);
    }

    void centredFrame()
    {
        QFETCH(QRect, window);
        QFETCH(QSize, outgoing);
        QFETCH(QSize, incoming);
        QFETCH(QRect, expected);
        QCOMPARE(WindowModes::centredFrame(window, outgoing, incoming), expected);
    }

    void morphKeepsTheCentreAndSwapsTheViews()
    {
        Fixture f;
        f.clock.step = 125;
        QList<QRect> frames;
        QList<qreal> incomingOpacities;
        f.clock.onReading = [&](qint64) {
            frames.append(f.window.geometry());
            if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(f.incoming->graphicsEffect()))
                incomingOpacities.append(effect->opacity());
        };
        // An empty target frame asks for the centred frame, here the first centredFrame row's
        // (200, 200, 200, 100).
        QVERIFY(f.modes.morphFromView(f.outgoing, f.incoming, QRect(0, 0, 0, 0)));

        QCOMPARE(f.window.geometry(), QRect(200, 200, 200, 100));
        QVERIFY(f.outgoing->isHidden());
        QVERIFY(!f.incoming->isHidden());
        QVERIFY(!f.incoming->graphicsEffect());
        QVERIFY(!f.outgoing->graphicsEffect());
        // Blocking: the call returned only once half a second had passed, in steps of 125 ms.
        QCOMPARE(f.clock.now, 500);
        QCOMPARE(frames.size(), 5);
        // Each reading sees the step before it: eased, at 250 ms the window is halfway there.
        QCOMPARE(frames.at(1), QRect(100, 100, 400, 300));
        QCOMPARE(frames.at(3), QRect(150, 150, 300, 200));
        QVERIFY(incomingOpacities.size() >= 4);
        QCOMPARE(incomingOpacities.at(0), 0.0);
        QVERIFY(std::is_sorted(incomingOpacities.begin(), incomingOpacities.end()));
    }

    void morphToAnExplicitFrame()
    {
        Fixture f;
        const QRect target(30, 40, 500, 350);
        // A non-empty target is taken as it is, whatever the incoming view's size.
        QVERIFY(f.modes.morphFromView(f.outgoing, f.incoming, target));
        QCOMPARE(f.window.geometry(), target);
        // And back: the outgoing view returns, the window takes the frame it is given.
        QVERIFY(f.modes.morphFromView(f.incoming, f.outgoing, QRect(100, 100, 400, 300)));
        QCOMPARE(f.window.geometry(), QRect(100, 100, 400, 300));
        QVERIFY(!f.outgoing->isHidden());
        QVERIFY(f.incoming->isHidden());
    }

    void everyMorphIntoAViewTakesItsOwnSize()
    {
        Fixture f;
        auto* sized = new SizedView(f.container);
        sized->hide();
        f.container->relayout();
        // Three round trips, returning to frames 400, 420 and 440 wide; the morph into the sized
        // view must give 200 by 100 each time, not the size it last filled.
        for (int trip = 0; trip < 3; ++trip) {
            QVERIFY(f.modes.morphFromView(f.outgoing, sized, QRect(0, 0, 0, 0)));
            QCOMPARE(f.window.geometry(), QRect(200, 200, 200, 100));
            // Back to a frame of another size each time: the view filled it, then is hidden.
            const QRect back(100 - 10 * trip, 100, 400 + 20 * trip, 300);
            QVERIFY(f.modes.morphFromView(sized, f.outgoing, back));
            QCOMPARE(f.window.geometry(), back);
            QCOMPARE(sized->size(), QSize(200, 100));
            // Reset so each trip starts from the same frame and the expected centred frame stays
            // (200, 200, 200, 100).
            f.window.setGeometry(100, 100, 400, 300);
        }
    }

    void aMorphDuringAMorphIsRefused()
    {
        Fixture f;
        // Starts true, so a false afterwards proves the nested call ran at 200 ms and was refused.
        bool nested = true;
        f.clock.onReading = [&](qint64 now) {
            if (now == 200)
                nested = f.modes.morphFromView(f.incoming, f.outgoing, QRect(0, 0, 50, 50));
        };
        QVERIFY(f.modes.morphFromView(f.outgoing, f.incoming, QRect(0, 0, 0, 0)));
        QVERIFY(!nested);
        // The refused call leaves the first morph to reach its own centred frame.
        QCOMPARE(f.window.geometry(), QRect(200, 200, 200, 100));
    }

    void configurations()
    {
        Fixture f;
        // Waits until the window is on screen before its mode changes and its native window's
        // flags are read.
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.modes.setFloatingMode();
        QVERIFY(f.modes.isFloatingTransparent());
        QVERIFY(!f.window.autoFillBackground());
        QVERIFY(f.window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f.window.isVisible());
        f.modes.setRegularMode();
        QVERIFY(!f.modes.isFloatingTransparent());
        QVERIFY(f.window.autoFillBackground());
        QVERIFY(!f.window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void draggingTheBackgroundMovesOnlyTheFloatingWindow_data()
    {
        QTest::addColumn<bool>("floating");
        QTest::addColumn<QPoint>("expectedMove");
        // Floating, the window follows the pointer's whole travel; regular, it stays where it was.
        QTest::newRow("floating") << true << QPoint(30, 20);
        QTest::newRow("regular") << false << QPoint(0, 0);
    }

    void draggingTheBackgroundMovesOnlyTheFloatingWindow()
    {
        QFETCH(bool, floating);
        QFETCH(QPoint, expectedMove);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        if (floating)
            f.modes.setFloatingMode();
        const QPoint before = f.window.pos();
        sendMouse(f.outgoing, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
        // The pointer goes 30 to the right and 20 down.
        QMouseEvent move(QEvent::MouseMove, QPointF(80, 70), QPointF(f.outgoing->mapToGlobal(QPoint(80, 70))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.outgoing, &move);
        sendMouse(f.outgoing, QEvent::MouseButtonRelease, {80, 70}, Qt::NoButton);
        QCOMPARE(f.window.pos() - before, expectedMove);
    }
};

QTEST_MAIN(TestWindowModes)
#include "tst_WindowModes.moc"
