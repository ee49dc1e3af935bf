#include "app/WindowModes.h"

#include "app/ViewContainer.h"
#include "desktop/MorphClock.h"

#include <QEasingCurve>
#include <QEventLoop>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

QRect interpolated(const QRect& from, const QRect& to, qreal progress)
{
    const auto mix = [progress](int a, int b) { return a + qRound((b - a) * progress); };
    return {mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
            mix(from.height(), to.height())};
}

QGraphicsOpacityEffect* fadeEffect(QWidget* view, qreal opacity)
{
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(opacity);
    view->setGraphicsEffect(effect);
    return effect;
}

} // namespace

WindowModes::WindowModes(QWidget& window, MorphClock& clock, QObject* parent)
    : QObject(parent), m_window(window), m_clock(clock)
{
    m_window.installEventFilter(this);
    setBackgroundsFilled(true);
}

void WindowModes::setRegularMode()
{
    setBackgroundsFilled(true);
    setStaysOnTop(false);
    m_floating = false;
    m_dragging = false;
}

void WindowModes::setFloatingMode()
{
    setBackgroundsFilled(false);
    setStaysOnTop(true);
    m_floating = true;
}

void WindowModes::setBackgroundsFilled(bool filled)
{
    // The window is made see-through once, at creation; what decides whether the screen shows through
    // is whether anything paints the background. A see-through window tells Qt to paint no background of
    // its own, which would leave every area no view covers transparent (black without a compositing
    // manager), so that is undone while the window is regular.
    m_window.setAttribute(Qt::WA_NoSystemBackground, !filled);
    m_window.setAutoFillBackground(filled);
    m_window.update();
}

void WindowModes::setStaysOnTop(bool onTop)
{
    // On a window already on screen, changing the native window's flags keeps it mapped where it is;
    // QWidget::setWindowFlag would hide it.
    if (QWindow* handle = m_window.windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    else
        m_window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

QRect WindowModes::centredFrame(const QRect& windowFrame, const QSize& outgoingSize,
                                const QSize& incomingSize)
{
    const float dx = float(outgoingSize.width() - incomingSize.width()) * 0.5f;
    const float dy = float(outgoingSize.height() - incomingSize.height()) * 0.5f;
    return {windowFrame.x() + qRound(dx), windowFrame.y() + qRound(dy),
            windowFrame.width() - outgoingSize.width() + incomingSize.width(),
            windowFrame.height() - outgoingSize.height() + incomingSize.height()};
}

bool WindowModes::morphFromView(QWidget* outgoing, QWidget* incoming, const QRect& endFrame)
{
    if (m_morphing || !outgoing || !incoming)
        return false;
    m_morphing = true;
    const QRect startFrame = m_window.geometry();
    const QRect target = endFrame == QRect(0, 0, 0, 0)
                             ? centredFrame(startFrame, outgoing->size(), incoming->size())
                             : endFrame;
    auto* container = qobject_cast<ViewContainer*>(incoming->parentWidget());
    QPointer<QGraphicsOpacityEffect> fadeIn = fadeEffect(incoming, 0.0);
    QPointer<QGraphicsOpacityEffect> fadeOut = fadeEffect(outgoing, 1.0);
    incoming->show();
    if (container)
        container->relayout();
    if (m_window.layout())
        m_window.layout()->activate();

    const QEasingCurve curve(QEasingCurve::InOutQuad);
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(15);
    const auto step = [&] {
        const qreal progress = qMin<qreal>(1.0, qreal(m_clock.elapsed()) / morphDuration);
        const qreal eased = curve.valueForProgress(progress);
        m_window.setGeometry(interpolated(startFrame, target, eased));
        if (fadeIn)
            fadeIn->setOpacity(eased);
        if (fadeOut)
            fadeOut->setOpacity(1.0 - eased);
        if (progress >= 1.0)
            loop.quit();
    };
    connect(&ticker, &QTimer::timeout, &loop, step);
    m_clock.start();
    ticker.start();
    step();
    if (ticker.isActive())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    ticker.stop();

    outgoing->hide();
    incoming->setGraphicsEffect(nullptr);
    outgoing->setGraphicsEffect(nullptr);
    if (container)
        container->relayout();
    m_window.setGeometry(target);
    m_morphing = false;
    return true;
}

bool WindowModes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window || !m_floating)
        return QObject::eventFilter(watched, event);
    // Presses that no view took reach the window: they are presses on its background.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton)
            break;
        QWindow* handle = m_window.windowHandle();
        if (handle && handle->startSystemMove())
            return true;
        // Without a window manager that moves windows for us, follow the pointer ourselves.
        m_dragging = true;
        m_dragOffset = press->globalPosition().toPoint() - m_window.pos();
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            m_window.move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
