#include "app/ViewContainer.h"

ViewContainer::ViewContainer(QWidget* parent) : QWidget(parent) {}

void ViewContainer::relayout()
{
    for (auto* view : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!view->isHidden())
            view->setGeometry(rect());
        else if (view->sizeHint().isValid())
            // Back to its own size: the next morph into the view measures the view, not the window it
            // filled last time.
            view->resize(view->sizeHint().expandedTo(view->minimumSizeHint()));
    }
    updateGeometry();
}

QSize ViewContainer::sizeHint() const
{
    QSize hint;
    for (const auto* view : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!view->isHidden())
            hint = hint.expandedTo(view->sizeHint());
    }
    return hint;
}

QSize ViewContainer::minimumSizeHint() const
{
    // The smallest of the shown views: while a large view fades into a small one the window may shrink.
    QSize minimum;
    for (const auto* view : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (view->isHidden())
            continue;
        minimum = minimum.isValid() ? minimum.boundedTo(view->minimumSizeHint()) : view->minimumSizeHint();
    }
    return minimum.isValid() ? minimum : QSize(0, 0);
}

void ViewContainer::resizeEvent(QResizeEvent*)
{
    relayout();
}
