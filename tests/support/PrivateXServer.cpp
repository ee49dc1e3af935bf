/*
 * Runs a private Xvfb on the first display number from 400 to 499 that has neither a socket nor a
 * lock file. The constructor only starts the process, so call waitUntilReady, which polls with
 * xdpyinfo, before starting clients through environment(). The destructor stops the server.
 */
#include "PrivateXServer.h"

#include <QFile>
#include <QStandardPaths>
#include <QThread>

PrivateXServer::PrivateXServer(const QString& screenSize)
{
    // -noreset: a server resets when its last client leaves and refuses connections meanwhile, which the
    // probe that waits for it would cause.
    for (int number = 400; number < 500 && m_display.isEmpty(); ++number) {
        // A number counts as taken if either file exists. For example, if only /tmp/.X400-lock
        // exists, the server gets ":401".
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            m_display = QStringLiteral(":%1").arg(number);
    }
    // A size of "640x480" becomes "640x480x24", a 24-bit screen. "-nolisten tcp" leaves only the
    // local socket.
    m_server.start(QStringLiteral("Xvfb"), {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                                            screenSize + QStringLiteral("x24"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp"), QStringLiteral("-noreset")});
}

PrivateXServer::~PrivateXServer()
{
    m_server.terminate();
    // Waiting reaps the process before m_server is destroyed.
    m_server.waitForFinished();
}

bool PrivateXServer::isAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xdpyinfo")).isEmpty();
}

bool PrivateXServer::waitUntilReady()
{
    if (!m_server.waitForStarted())
        return false;
    // There are at most 100 probes with 50 ms pauses between them, so this gives up after roughly
    // five seconds plus the probes' own time.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // If Xvfb has already exited, for example because it could not take the display, further
        // probing is pointless.
        if (m_server.state() != QProcess::Running)
            return false;
        QProcess probe;
        probe.start(QStringLiteral("xdpyinfo"), {QStringLiteral("-display"), m_display});
        if (probe.waitForFinished() && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return true;
        QThread::msleep(50);
    }
    return false;
}

QProcessEnvironment PrivateXServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    return environment;
}
