/*
 * Asks the X server, over the XCB connection Qt already holds, whether any client owns the
 * compositing-manager selection of a screen.
 */
#include "desktop/CompositorCheck.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

bool CompositorCheck::compositingManagerRuns()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr)
        return false;
    // The screen number Qt connected with comes from the display name, as in xcb_connect.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // With a null name the display comes from the DISPLAY environment variable. When that cannot
    // be parsed, screen 0 is assumed.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    // The parse call allocates host. It is freed here even though only screen is used.
    std::free(host);
    return compositingManagerRuns(x11->connection(), screen);
}

bool CompositorCheck::compositingManagerRuns(xcb_connection_t* connection, int screen)
{
    if (connection == nullptr || xcb_connection_has_error(connection) != 0 || screen < 0)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // only_if_exists is 0, so the atom is created when no client has named it yet. A failed
    // request gives a null reply.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr);
    if (atom == nullptr)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner != nullptr && owner->owner != XCB_NONE;
    // XCB replies are allocated with malloc and belong to the caller, so they are released with
    // free.
    std::free(owner);
    std::free(atom);
    return owned;
}
