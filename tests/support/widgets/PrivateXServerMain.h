#pragma once

#include "PrivateXServer.h"

#include <QApplication>
#include <QTest>
#include <functional>

// The main() of a test that needs an X server of its own rather than the one the test command starts.
namespace PrivateXServerMain {

// What the X server runs before the test starts.
enum class Managers
{
    None,
    // openbox and xcompmgr, both waited for until they manage the screen.
    WindowAndCompositing,
};

// Starts server, with the managers asked for, and points DISPLAY at it for Qt's xcb platform. False, after
// saying on standard error what could not be had, when the server or a manager did not come up.
// compositor (when given) gets the compositing manager's process.
bool start(PrivateXServer& server, Managers managers, pid_t* compositor = nullptr);

// The whole main: a server of screenSize started with the managers, then the application and the test.
// ready (when given) learns of the server and the compositing manager's process before the test runs.
template <class Test>
int run(int argc, char** argv, const QString& screenSize, Managers managers,
        const std::function<void(PrivateXServer&, pid_t compositor)>& ready = {})
{
    PrivateXServer server(screenSize);
    pid_t compositor = -1;
    if (!start(server, managers, &compositor))
        return 1;
    if (ready)
        ready(server, compositor);
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace PrivateXServerMain
