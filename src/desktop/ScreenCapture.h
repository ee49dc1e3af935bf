#pragma once

#include <QImage>
#include <QRectF>

class QWindow;

// Pictures of the screen beneath one of the application's windows, as the icon grabber takes them.
namespace ScreenCapture {

// True where partialScreenCapture can picture the screen: an X11 session (the xcb platform). False on
// the offscreen platform and in a Wayland session (even through XWayland, which would show only
// black where other programs' windows are), where a capture gives null.
bool screenCaptureAvailable();

// Pictures what the screen shows beneath window (the window and every window above it left out)
// inside rect, given in the window's own coordinates (device-independent pixels, y down, origin at the
// top-left of its client area; a widget maps a view's rectangle with QWidget::mapTo first). The zero
// rectangle stands for the whole window. The window is hidden for the capture, the picture taken once
// the area beneath has settled (bounded wait) and the window shown again. The rectangle is widened to
// whole pixels. Null when capture is not available, the window is null, or the picture is 1 pixel wide
// or less.
QImage partialScreenCapture(QWindow* window, const QRectF& rect);

} // namespace ScreenCapture
