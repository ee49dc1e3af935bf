/*
 * Spawns Xvfb and its clients with posix_spawnp and keeps their pids so the destructor can end
 * them. The constructor gives Xvfb the write end of a pipe as descriptor 3. waitUntilReady() reads
 * the display number from the read end and only then fills m_display, which startClient()
 * requires. Clients get this process's environment with DISPLAY replaced. The destructor stops the
 * clients newest first, then the server.
 */
#include "PrivateXServer.h"

#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, which is copied into each child's envp.
extern char** environ;

namespace {

// Ends a child process and collects it.
void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

} // namespace

PrivateXServer::PrivateXServer(const QString& screenSize)
{
    // The server picks a free display number itself and writes it down once it accepts clients, so servers
    // started at the same time never take the same number. -noreset: a server resets when its last client
    // leaves and refuses connections meanwhile.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    m_numberPipe = pipeEnds[0];
    m_server = spawn(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                      QStringLiteral("0"), screenSize + QStringLiteral("x24"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("-noreset")},
                     pipeEnds[1]);
    // The parent closes its copy of the write end, so that a read on the pipe ends instead of
    // waiting if Xvfb exits without writing.
    close(pipeEnds[1]);
}

PrivateXServer::~PrivateXServer()
{
    // Each stop waits for its process, so every client has ended before the server is signalled.
    std::for_each(m_clients.rbegin(), m_clients.rend(), stop);
    if (m_server > 0)
        stop(m_server);
    if (m_numberPipe >= 0)
        close(m_numberPipe);
}

bool PrivateXServer::isAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

pid_t PrivateXServer::spawn(const QString& program, const QStringList& arguments, int numberPipe) const
{
    // A server spawn passes a pipe descriptor. A client spawn passes -1 and gets DISPLAY set to
    // m_display in place of the inherited value.
    const bool onThisDisplay = numberPipe < 0;
    QList<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    // argv and envp point into the byte arrays held in words and variables, so those lists must
    // stay alive until posix_spawnp returns.
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    QList<QByteArray> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!onThisDisplay || !QByteArray(*variable).startsWith("DISPLAY="))
            variables.append(*variable);
    }
    if (onThisDisplay)
        variables.append("DISPLAY=" + m_display.toLatin1());
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and error go to /dev/null. For the server, the pipe end is also duplicated
    // onto descriptor 3, the number given to -displayfd.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (numberPipe >= 0)
        posix_spawn_file_actions_adddup2(&actions, numberPipe, 3);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

bool PrivateXServer::waitUntilReady()
{
    if (!m_display.isEmpty())
        return true;
    if (m_server <= 0 || m_numberPipe < 0)
        return false;
    QByteArray number;
    pollfd wait{m_numberPipe, POLLIN, 0};
    // Ten seconds at most; the number ends with a newline.
    while (!number.endsWith('\n') && poll(&wait, 1, 10000) == 1) {
        char chunk[16];
        const ssize_t got = read(m_numberPipe, chunk, sizeof chunk);
        if (got <= 0)
            break;
        number.append(chunk, got);
    }
    bool ok = false;
    // For example, "1\n" trims to "1" and gives ":1". A read that is empty or not a number, as
    // after a timeout or an early server exit, returns false.
    const int display = number.trimmed().toInt(&ok);
    if (!ok)
        return false;
    m_display = QStringLiteral(":%1").arg(display);
    return true;
}

pid_t PrivateXServer::startClient(const QString& program, const QStringList& arguments)
{
    if (m_display.isEmpty())
        return -1;
    const pid_t pid = spawn(program, arguments, -1);
    if (pid > 0)
        m_clients.push_back(pid);
    return pid;
}

bool PrivateXServer::stopClient(pid_t client)
{
    const auto found = std::find(m_clients.begin(), m_clients.end(), client);
    if (found == m_clients.end())
        return false;
    m_clients.erase(found);
    int status = 0;
    // A client that has already exited is reaped here without a signal and reported as not
    // running.
    if (waitpid(client, &status, WNOHANG) == client)
        return false;
    stop(client);
    return true;
}

QProcessEnvironment PrivateXServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    return environment;
}
