#include "DisplayManagers.h"

#include "views/CompositorCheck.h"

#include <QTest>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// Whether a window manager has announced itself on the first screen's root window, as openbox does once
// it is ready to manage windows.
bool windowManagerRuns(xcb_connection_t* connection)
{
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (atom == nullptr)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool announced = property != nullptr && xcb_get_property_value_length(property) > 0;
    std::free(property);
    std::free(atom);
    return announced;
}

} // namespace

bool waitForManagers(const QString& display)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
        const bool ready = xcb_connection_has_error(connection) == 0 && windowManagerRuns(connection) &&
                           CompositorCheck::compositingManagerRuns(connection, 0);
        xcb_disconnect(connection);
        if (ready)
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool showExposed(QWidget& window, int timeoutMs)
{
    constexpr int attempts = 3;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        window.show();
        if (QTest::qWaitForWindowExposed(&window, timeoutMs / attempts))
            return true;
        window.hide();
    }
    return false;
}
