/*
 * Helpers for tests on an X server. They poll the server until a window manager and a compositing
 * manager both hold its first screen, show widgets with retries, and ask the window manager to
 * close a window the way a user would. Each waitForManagers attempt opens and closes its own xcb
 * connection, while pressCloseBox uses Qt's connection. nativeWindow gives the X window id that
 * exists now, and both pressCloseBox and netWmState rely on it.
 */
#include "DisplayManagers.h"

#include "desktop/CompositorCheck.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

// Whether a window manager has announced itself on the first screen's root window, as openbox does once
// it is ready to manage windows.
bool windowManagerRuns(xcb_connection_t* connection)
{
    // sizeof name - 1 leaves out the terminating zero. only_if_exists is 1, so an atom that no
    // client has made yet is not created here.
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (atom == nullptr)
        return false;
    // Only the first screen's root window is checked, matching what waitForManagers promises.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    // A missing reply and an empty value both count as no window manager yet; at most one
    // window-typed value is asked for.
    const bool announced = property != nullptr && xcb_get_property_value_length(property) > 0;
    // xcb replies belong to the caller, so both are freed whether or not they were used.
    std::free(property);
    std::free(atom);
    return announced;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    // The atom is created when it is missing (only_if_exists 0); the result is XCB_ATOM_NONE only
    // when no reply came.
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

bool waitForManagers(const QString& display)
{
    // 200 attempts 50 ms apart give the managers about ten seconds, plus the time each connection
    // takes.
    for (int attempt = 0; attempt < 200; ++attempt) {
        // A fresh connection is made each round because the server may not accept clients yet; it
        // is disconnected whether or not it failed.
        xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
        // Short-circuits, so the compositing check runs only once a window manager has announced
        // itself.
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
    // Each try gets an equal share of the timeout: 3000 ms gives three waits of 1000 ms.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        window.show();
        if (QTest::qWaitForWindowExposed(&window, timeoutMs / attempts))
            return true;
        // Hidden so that the next show() asks for the window to be mapped again.
        window.hide();
    }
    return false;
}

bool pressCloseBox(const QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Null on a platform other than xcb, or before the widget has a native window.
    if (x11 == nullptr || window.windowHandle() == nullptr)
        return false;
    xcb_connection_t* connection = x11->connection();
    // What a close box, a task bar or a pager does: a request to the window manager on the root window.
    xcb_client_message_event_t request = {};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    // The X window that exists now, not the one QWidget::winId() first named.
    request.window = static_cast<xcb_window_t>(nativeWindow(window));
    request.type = atomNamed(connection, "_NET_CLOSE_WINDOW");
    request.data.data32[0] = XCB_CURRENT_TIME;
    // Sent for the user, as from a pager.
    request.data.data32[1] = 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The event is sent to the root with the substructure masks, which the window manager selects
    // there, so it reaches the window manager rather than the window.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
    // False also when the close atom could not be had; the event is sent either way, and whether
    // the window actually closes is not checked here.
    return request.type != XCB_ATOM_NONE;
}

unsigned long nativeWindow(const QWidget& window)
{
    return window.windowHandle() != nullptr ? window.windowHandle()->winId() : window.winId();
}

QString netWmState(const QWidget& window)
{
    QProcess xprop;
    xprop.start(u"xprop"_s, {u"-id"_s, QString::number(nativeWindow(window)), u"_NET_WM_STATE"_s});
    // Waits up to 5 s and returns whatever was read, which is empty when xprop could not run.
    xprop.waitForFinished(5000);
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}
