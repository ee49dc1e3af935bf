#pragma once

#include <QImage>
#include <QRectF>

class QWidget;

// The screen capture beneath a window in the terms of its widgets: the window, one of its views and an
// area in that view's coordinates. The imaging core knows windows only; this maps the view's area into
// its window and hands over.
namespace ViewScreenCapture {

// What the screen shows beneath window (and every window above it) inside rect, given in view's
// coordinates; a null view stands for the window itself, and the zero rectangle for the view's whole
// area. Null when capture is not available (see ScreenCapture::screenCaptureAvailable), window is
// null or not a top-level window's widget, or the area is 1 pixel wide or less.
QImage partialScreenCapture(QWidget* window, QWidget* view, const QRectF& rect);

} // namespace ViewScreenCapture
