#include "DisplayManagers.h"
#include "ScriptedAlerts.h"
#include "WindowUnderTest.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A plain red window under the main window, to see whether the screen shows through.
class Backdrop : public QWidget
{
public:
    Backdrop() : QWidget(nullptr, Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

QColor screenColourAt(const QPoint& global)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}

// Records the mouse presses that reach any widget, during the morph and after it. A press handed on from
// a widget to its parents is one press.
class PressRecorder : public QObject
{
public:
    bool morphing = false;
    QSet<quint64> during;
    QSet<quint64> after;

    PressRecorder() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
            (morphing ? during : after).insert(static_cast<QMouseEvent*>(event)->timestamp());
        return false;
    }
};

bool isRed(const QColor& colour)
{
    return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
}

// The real window and controller on the X server, over the red backdrop.
struct Fixture : WindowUnderTest
{
    Backdrop backdrop;

    Fixture() : WindowUnderTest(nullptr, Show::Later)
    {
        backdrop.setGeometry(0, 0, 900, 800);
        backdrop.show();
        window.setGeometry(150, 150, 600, 450);
        window.show();
    }
};

} // namespace

class TestWindowModesX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theGrabbingModeIsSeeThroughAndStaysOnTop()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.backdrop));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QPoint centre = f.window.mapToGlobal(f.window.rect().center());
        QTRY_VERIFY(!isRed(screenColourAt(centre)));

        const QRect mainFrame = f.window.geometry();
        QVERIFY(f.controller->windowModes().morphFromView(f.window.mainView(), f.window.iconGrabberView(),
                                                          QRect(0, 0, 0, 0)));
        f.controller->windowModes().setFloatingMode();
        QVERIFY(f.window.iconGrabberView()->isVisible());
        QVERIFY(!f.window.mainView()->isVisible());
        // The centre stays where it was, up to the rounding of an odd difference.
        QVERIFY((f.window.geometry().center() - mainFrame.center()).manhattanLength() <= 2);
        QVERIFY(f.window.geometry().width() < mainFrame.width());
        // The grabber's place holder draws nothing: the backdrop shows through the window's middle.
        const QPoint grabberCentre =
            f.window.iconGrabberView()->mapToGlobal(f.window.iconGrabberView()->rect().center());
        QTRY_VERIFY2_WITH_TIMEOUT(isRed(screenColourAt(grabberCentre)),
                                  qPrintable(u"seen: "_s + screenColourAt(grabberCentre).name()), 5000);
        QTRY_VERIFY(netWmState(f.window).contains(u"_NET_WM_STATE_ABOVE"_s));

        QVERIFY(f.controller->windowModes().morphFromView(f.window.iconGrabberView(), f.window.mainView(),
                                                          mainFrame));
        f.controller->windowModes().setRegularMode();
        QTRY_COMPARE(f.window.geometry().size(), mainFrame.size());
        QTRY_VERIFY_WITH_TIMEOUT(!isRed(screenColourAt(f.window.mapToGlobal(f.window.rect().center()))),
                                 5000);
        QTRY_VERIFY(!netWmState(f.window).contains(u"_NET_WM_STATE_ABOVE"_s));
        QVERIFY(f.window.mainView()->isVisible());
    }

    void userInputWaitsWhileTheViewsMorph()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QPoint target = f.window.mapToGlobal(f.window.rect().center());
        PressRecorder presses;
        // A real click on the window 0.2 s into the half-second morph.
        QProcess::startDetached(u"xdotool"_s,
                                {u"mousemove"_s, QString::number(target.x()), QString::number(target.y()),
                                 u"sleep"_s, u"0.2"_s, u"click"_s, u"1"_s});
        QTest::qWait(50);
        presses.morphing = true;
        QVERIFY(f.controller->windowModes().morphFromView(f.window.mainView(), f.window.iconGrabberView(),
                                                          f.window.geometry()));
        presses.morphing = false;
        QTRY_COMPARE_WITH_TIMEOUT(presses.after.size(), 1, 5000);
        QVERIFY(presses.during.isEmpty());
    }
};

QTEST_MAIN(TestWindowModesX11)
#include "tst_WindowModes_x11.moc"
