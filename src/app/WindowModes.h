#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class MorphClock;
class QWidget;

// The window's two configurations, regular and floating see-through, and the blocking morph animation
// between two of its views.
class WindowModes : public QObject
{
    Q_OBJECT

public:
    static constexpr int morphDuration = 500;

    // window and clock are not owned and must outlive this object. The window, see-through from its
    // creation, starts in the regular configuration's opaque form.
    WindowModes(QWidget& window, MorphClock& clock, QObject* parent = nullptr);

    // Opaque, at the normal level, moved only by its title bar.
    void setRegularMode();
    // See-through wherever the views draw nothing, kept above other windows, moved by dragging its
    // background.
    void setFloatingMode();
    bool isFloatingTransparent() const { return m_floating; }

    // Fades outgoing out and incoming in while the window moves to endFrame, in 0.5 s, and returns when
    // done; user input waits meanwhile. A zero endFrame keeps the window's centre and gives the views'
    // area incoming's size. A morph asked for while one runs is refused (false).
    bool morphFromView(QWidget* outgoing, QWidget* incoming, const QRect& endFrame);
    // The end frame for the zero rectangle, worked out before anything moves.
    static QRect centredFrame(const QRect& windowFrame, const QSize& outgoingSize, const QSize& incomingSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setStaysOnTop(bool onTop);
    void setBackgroundsFilled(bool filled);

    QWidget& m_window;
    MorphClock& m_clock;
    bool m_floating = false;
    bool m_morphing = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
