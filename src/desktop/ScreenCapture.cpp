#include "desktop/ScreenCapture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>

namespace {

bool isZeroRect(const QRectF& rect)
{
    return rect.x() == 0 && rect.y() == 0 && rect.width() == 0 && rect.height() == 0;
}

// Runs the event loop for a few milliseconds: the windows beneath (ours included) repaint what our
// hidden window uncovered, and no user input is taken meanwhile.
void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QImage grab(QScreen* screen, const QRect& area)
{
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Grabs area until it has held still for a tenth of a second and, when unwanted is given, differs from it;
// bounded by limit milliseconds, after which the last grab is taken as it is. Two equal grabs a few
// milliseconds apart are not enough: on a busy machine the windows beneath may not have begun to repaint
// what was uncovered, and the picture would keep their unpainted (black) parts.
QImage grabSteady(QScreen* screen, const QRect& area, int limit, const QImage& unwanted = {})
{
    constexpr int step = 10;
    constexpr int settle = 100;
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer unchanged;
    unchanged.start();
    QImage previous = grab(screen, area);
    while (timer.elapsed() < limit) {
        pause(step);
        QImage current = grab(screen, area);
        if (current != previous) {
            previous = std::move(current);
            unchanged.restart();
        } else if (current != unwanted && unchanged.elapsed() >= settle) {
            return current;
        }
    }
    return previous;
}

// The picture beneath a window just hidden: once the X server has taken the unmap (sync), the screen must
// change from the picture with the window on it and then hold still; the compositor and the windows
// beneath repaint in their own time. Bounded, for a window that looked exactly like what lies beneath it.
QImage grabBeneath(QScreen* screen, const QRect& area, const QImage& withWindow)
{
    QGuiApplication::sync();
    return grabSteady(screen, area, 1500, withWindow);
}

} // namespace

bool ScreenCapture::screenCaptureAvailable()
{
    // Under a Wayland compositor the X server of an X11 client sees only the X11 windows: everything else
    // would come out black, so capture counts as unavailable there.
    const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
                         qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland");
    return qGuiApp != nullptr && QGuiApplication::platformName() == QStringLiteral("xcb") && !wayland;
}

QImage ScreenCapture::partialScreenCapture(QWindow* window, const QRectF& rect)
{
    if (window == nullptr || !screenCaptureAvailable())
        return {};
    QScreen* screen = window->screen();
    if (screen == nullptr)
        return {};
    const QRectF local = isZeroRect(rect) ? QRectF(QPointF(0, 0), window->size()) : rect;
    // Qt's global coordinates already grow downwards: the area's top-left on the window's screen.
    const QPointF onScreen = window->mapToGlobal(local.topLeft()) - screen->geometry().topLeft();
    // The first pixel is the one under the area's top-left corner and the picture is exactly as large as
    // the area: an aperture of odd size lies at half a pixel and must not take a row and a column more.
    const QRect area(
        QPoint(static_cast<int>(std::floor(onScreen.x())), static_cast<int>(std::floor(onScreen.y()))),
        QSize(qRound(local.width()), qRound(local.height())));
    if (area.width() <= 1 || area.height() < 1)
        return {};

    const bool wasVisible = window->isVisible();
    const bool wasActive = window->isActive();
    QImage before;
    if (wasVisible) {
        // A window shown a moment ago may not be on the screen yet: the picture with it on, once steady.
        before = grabSteady(screen, area, 300);
        window->hide();
    }
    const QImage shot = grabBeneath(screen, area, before);
    if (wasVisible)
        window->show();
    if (wasActive)
        window->requestActivate();
    if (shot.width() <= 1)
        return {};
    // One point is one pixel in every image of the application, whatever the screen's scale.
    QImage picture = shot;
    picture.setDevicePixelRatio(1);
    return picture;
}
