#pragma once

#include <QString>

class QWidget;

// Waits (bounded) until both a window manager and a compositing manager have taken the first screen of
// display; false when they never do. A test that starts them on a display of its own calls this before
// showing windows, which would otherwise be shown unmanaged or without see-through.
bool waitForManagers(const QString& display);

// Shows window and waits (bounded by timeoutMs in all) until it is exposed. A window manager that has only
// just started now and then never maps the first window it is asked to, so an unexposed window is hidden
// and shown again, up to three times.
bool showExposed(QWidget& window, int timeoutMs);

// The X window that window is on the server now. Qt makes a new one when a window whose stays-on-top hint
// changed is shown again, and QWidget::winId() keeps naming the first.
unsigned long nativeWindow(const QWidget& window);

// The window manager's state of window, as xprop prints _NET_WM_STATE (e.g. _NET_WM_STATE_ABOVE while it is
// kept above other windows).
QString netWmState(const QWidget& window);

// Asks the window manager to close window, as its close box does: the window manager then sends the window
// the close request that Qt turns into a close event. False when no X11 connection is at hand.
bool pressCloseBox(const QWidget& window);
