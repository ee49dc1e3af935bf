/*
 * Keeps a highlight band just outside a control while another widget, or the same one, has the
 * keyboard focus. The ring filters events of both widgets; focus, move, resize, show and hide
 * events make follow decide again whether the ring shows and where, and paintEvent fills a path
 * whose inner edge is cut out.
 */
#include "views/FocusRing.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

FocusRing::FocusRing(QWidget* focusOwner, QWidget* around, Shape shape)
    : QWidget(around->parentWidget()), m_focusOwner(focusOwner), m_around(around), m_shape(shape)
{
    // A ring needs a parent to lie over the control in; without one it would be a window of its own.
    Q_ASSERT(parentWidget());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    focusOwner->installEventFilter(this);
    if (around != focusOwner)
        around->installEventFilter(this);
    // Stays hidden until a focus event reaches follow.
    hide();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Only the focus owner's focus-in decides whether the focus came by mouse.
        if (watched == m_focusOwner)
            m_focusByMouse = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        follow();
        break;
    case QEvent::FocusOut:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        follow();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::follow()
{
    const bool shown =
        m_focusOwner && m_around && m_focusOwner->hasFocus() && !m_focusByMouse && m_around->isVisible();
    if (!shown) {
        hide();
        return;
    }
    // With ringWidth 3 and gap 2 the margin is 5, so a 100 by 40 control gets a 110 by 50 ring.
    const int margin = ringWidth + gap;
    setGeometry(m_around->geometry().adjusted(-margin, -margin, margin, margin));
    show();
    // Raised so the ring is not covered by its sibling widgets.
    raise();
    update();
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(rect());
    const QRectF inner = outer.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth);
    // Two nested shapes under the path's default odd-even fill leave the inner one as a hole, so
    // only a band ringWidth wide is painted.
    QPainterPath ring;
    if (m_shape == Shape::Circle) {
        const qreal side = std::min(outer.width(), outer.height());
        QRectF circle(0, 0, side, side);
        circle.moveCenter(outer.center());
        ring.addEllipse(circle);
        ring.addEllipse(circle.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth));
    } else {
        ring.addRect(outer);
        ring.addRect(inner);
    }
    painter.fillPath(ring, palette().color(QPalette::Active, QPalette::Highlight));
}
