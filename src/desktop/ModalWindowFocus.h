#pragma once

#include <QObject>

class QWindow;

// Keeps the keyboard with the modal window on top. When one modal panel closes and the next opens, the
// desktop may hand the keyboard to the window they block for a moment, and a Wayland compositor that
// grants activation requests then lets that window take it from the new panel for good: typed names and
// Enter went to a window that cannot take them. Whenever a window blocked by the modal window gets the
// keyboard, the modal window asks for it back.
class ModalWindowFocus : public QObject
{
    Q_OBJECT

public:
    // Watches the application's focus window for as long as this object lives.
    explicit ModalWindowFocus(QObject* parent = nullptr);

private:
    void takeFocusWindow(QWindow* focus);
};
