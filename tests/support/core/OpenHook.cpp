/*
 * Runs a thread that holds each open of a file on the watched mount until the action has seen its
 * path, then lets the open go on. The constructor makes a content-class fanotify group that
 * watches FAN_OPEN_PERM on the whole mount, plus a pipe. The thread polls both, and a byte that
 * the destructor writes to the pipe ends it. If any setup step fails, no thread starts, so
 * isActive() is false and errorString() holds the errno text.
 */
#include "OpenHook.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

namespace {

// Finds the opened file's path through the /proc/self/fd link of the event's descriptor; the
// result is empty when readlink reads nothing.
QString pathOf(int fd)
{
    char buffer[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    return length > 0 ? QFile::decodeName(QByteArray(buffer, length)) : QString();
}

} // namespace

OpenHook::OpenHook(const QString& mountPath, std::function<void(const QString&)> action)
    : m_action(std::move(action))
{
    m_fanotify = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
    if (m_fanotify < 0 || ::pipe2(m_stop, O_CLOEXEC) != 0 ||
        ::fanotify_mark(m_fanotify, FAN_MARK_ADD | FAN_MARK_MOUNT, FAN_OPEN_PERM, AT_FDCWD,
                        QFile::encodeName(mountPath).constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // The thread starts only after every descriptor that run() polls and reads is in place.
    m_thread = std::thread([this] { run(); });
}

OpenHook::~OpenHook()
{
    if (m_thread.joinable()) {
        const char stop = 0;
        // If the stop byte cannot be written, the thread would block in poll for good, so it is
        // detached instead of joined.
        if (::write(m_stop[1], &stop, 1) == 1)
            m_thread.join();
        else
            m_thread.detach();
    }
    for (const int fd : {m_fanotify, m_stop[0], m_stop[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void OpenHook::run()
{
    alignas(fanotify_event_metadata) char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{m_fanotify, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents & POLLIN)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const ssize_t length = ::read(m_fanotify, buffer, sizeof buffer);
        auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
        for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            if (event->fd < 0)
                continue;
            m_action(pathOf(event->fd));
            // Every permission event needs an answer, or the process that opened the file stays
            // blocked; this answer always allows the open.
            const fanotify_response response{event->fd, FAN_ALLOW};
            if (::write(m_fanotify, &response, sizeof response) != sizeof response)
                m_error = QStringLiteral("could not answer an open");
            ::close(event->fd);
        }
    }
}
