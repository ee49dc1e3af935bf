#pragma once

#include <QString>

// Waits (bounded) until both a window manager and a compositing manager have taken the first screen of
// display; false when they never do. A test that starts them on a display of its own calls this before
// showing windows, which would otherwise be shown unmanaged or without see-through.
bool waitForManagers(const QString& display);
