#pragma once

struct xcb_connection_t;

// Whether an X11 compositing manager runs, which a see-through window needs: without one, what such a
// window leaves unpainted shows black. A compositing manager announces itself by owning the selection
// _NET_WM_CM_S<n> of the screen n it manages.
namespace CompositorCheck {

// For the X11 display this application runs on (its default screen). False off X11 (offscreen,
// Wayland), where the question has no X11 answer.
bool compositingManagerRuns();

// For screen of the display behind connection; false for a null or broken connection.
bool compositingManagerRuns(xcb_connection_t* connection, int screen);

} // namespace CompositorCheck
