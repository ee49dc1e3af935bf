#pragma once

#include <QProcess>
#include <QString>

// A virtual X server of a test's own (Xvfb), on a display number nothing else uses, with no window
// manager and no compositing manager: whatever should run on it the test starts itself. Stopped when
// destroyed.
class PrivateXServer
{
public:
    explicit PrivateXServer(const QString& screenSize = QStringLiteral("640x480"));
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Whether Xvfb is installed, and the tools this fixture uses to see it answer.
    static bool isAvailable();

    // ":<number>"
    QString display() const { return m_display; }
    // Waits (bounded) until the server answers; false when it never does.
    bool waitUntilReady();

    // The environment of this process with DISPLAY pointing at this server.
    QProcessEnvironment environment() const;

private:
    QString m_display;
    QProcess m_server;
};
