/*
 * Toggles only FS_IMMUTABLE_FL through the file system flag ioctls, keeping the entry's other
 * flags. The destructor clears the flag only when the constructor managed to set it.
 */
#include "ImmutableFlag.h"

#include <QFile>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

ImmutableFlag::ImmutableFlag(const QString& path) : m_path(path)
{
    m_set = change(true);
}

ImmutableFlag::~ImmutableFlag()
{
    if (m_set)
        change(false);
}

bool ImmutableFlag::change(bool immutable)
{
    // Opening read-only works for folders as well as files.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool changed = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (changed) {
        // Only the immutable bit changes; every other flag read back is written back unchanged.
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        changed = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return changed;
}
