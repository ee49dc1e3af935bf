#pragma once

#include <QWidget>

// Holds the window's alternative views (editing, grabbing) on top of each other. Every view that is not
// hidden fills the container, so while two views cross-fade both follow the window's size; a hidden view
// has its own size, its size hint (a view without one keeps the size it was given).
class ViewContainer : public QWidget
{
    Q_OBJECT

public:
    explicit ViewContainer(QWidget* parent = nullptr);

    // A view shown from now on fills the container; call after showing or hiding a view.
    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
