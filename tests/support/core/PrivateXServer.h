#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <sys/types.h>
#include <vector>

// A virtual X server of a test's own (Xvfb), on a display number it chooses itself, with only the
// programs the test starts on it (a window manager, a compositing manager, or none). Tests that run at
// the same time on a shared display can then neither cover nor capture its windows. Processes are started
// without Qt, so a test's main() can set one up before its QApplication connects to it. Everything is
// stopped when the object is destroyed.
class PrivateXServer
{
public:
    explicit PrivateXServer(const QString& screenSize = QStringLiteral("640x480"));
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Whether Xvfb is installed.
    static bool isAvailable();

    // Waits (bounded) until the server accepts clients; false when it never does. Call before anything else.
    bool waitUntilReady();
    // ":<number>", once the server is ready.
    QString display() const { return m_display; }

    // Starts program with arguments on this display, its output discarded; the process id, or -1.
    pid_t startClient(const QString& program, const QStringList& arguments = {});
    // Ends a client started here and waits for it; false when it was not running.
    bool stopClient(pid_t client);

    // The environment of this process with DISPLAY pointing at this server.
    QProcessEnvironment environment() const;

private:
    // numberPipe < 0: a client on this display; otherwise the server, told to write its number there.
    pid_t spawn(const QString& program, const QStringList& arguments, int numberPipe) const;

    QString m_display;
    pid_t m_server = -1;
    int m_numberPipe = -1;
    std::vector<pid_t> m_clients;
};
