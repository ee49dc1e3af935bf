/*
 * Brings up the private X server and, when asked, openbox and then xcompmgr, waiting for both to
 * manage the screen before DISPLAY and QT_QPA_PLATFORM are pointed at it.
 */
#include "PrivateXServerMain.h"

#include "DisplayManagers.h"

#include <cstdio>

bool PrivateXServerMain::start(PrivateXServer& server, Managers managers, pid_t* compositor)
{
    if (!PrivateXServer::isAvailable() || !server.waitUntilReady()) {
        std::fprintf(stderr, "no X server could be started\n");
        return false;
    }
    if (managers == Managers::WindowAndCompositing) {
        pid_t compositingManager = -1;
        // The short-circuit order matters: xcompmgr starts only after openbox did, and the wait
        // only after both did. A pid of 0 or less counts as failure.
        if (server.startClient(QStringLiteral("openbox")) <= 0 ||
            (compositingManager = server.startClient(QStringLiteral("xcompmgr"))) <= 0 ||
            !waitForManagers(server.display())) {
            std::fprintf(stderr, "no X server with openbox and xcompmgr could be started\n");
            return false;
        }
        if (compositor != nullptr)
            *compositor = compositingManager;
    }
    // Set only on success and before run() builds the QApplication, so that Qt connects to this
    // server through xcb.
    qputenv("DISPLAY", server.display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}
