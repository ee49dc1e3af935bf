#include "desktop/ViewScreenCapture.h"

#include "desktop/ScreenCapture.h"

#include <QWidget>
#include <QWindow>

namespace {

bool isZeroRect(const QRectF& rect)
{
    return rect.x() == 0 && rect.y() == 0 && rect.width() == 0 && rect.height() == 0;
}

} // namespace

QImage ViewScreenCapture::partialScreenCapture(QWidget* window, QWidget* view, const QRectF& rect)
{
    if (window == nullptr)
        return {};
    QWidget* topLevel = window->window();
    QWidget* source = view != nullptr ? view : topLevel;
    if (source->window() != topLevel || topLevel->windowHandle() == nullptr)
        return {};
    // The view's whole area is mapped through every widget between it and the window, not taken as its
    // frame in its parent: a view nested deeper still captures the area it covers.
    const QRectF local = isZeroRect(rect) ? QRectF(source->rect()) : rect;
    const QRectF inWindow(source->mapTo(topLevel, local.topLeft()), local.size());
    if (isZeroRect(inWindow))
        return {};
    return ScreenCapture::partialScreenCapture(topLevel->windowHandle(), inWindow);
}
