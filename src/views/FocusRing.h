#pragma once

#include <QPointer>
#include <QWidget>

// A ring in the highlight colour drawn just outside a control while a widget has the keyboard focus,
// for controls whose own look shows no focus: a rectangle around a table, a circle around a round
// button. It lies over the control's parent, takes no mouse events, and appears only when the focus came
// by other means than the mouse, so a mouse user sees the window as before.
class FocusRing : public QWidget
{
    Q_OBJECT

public:
    enum class Shape
    {
        Rectangle,
        // The circle around the largest square centred in the control.
        Circle
    };

    // Rings around while focusOwner has the focus; around and focusOwner are often the same widget. around
    // must have a parent, which owns the ring.
    FocusRing(QWidget* focusOwner, QWidget* around, Shape shape);

    static constexpr int ringWidth = 3;
    // Between the control and the ring, so the ring stands apart from the control's own edge.
    static constexpr int gap = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QPointer<QWidget> m_focusOwner;
    QPointer<QWidget> m_around;
    Shape m_shape;
    bool m_focusByMouse = false;
};
