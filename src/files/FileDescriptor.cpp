#include "files/FileDescriptor.h"

#include <QFile>
#include <cerrno>
#include <unistd.h>
#include <utility>

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : m_descriptor(other.release()) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

void FileDescriptor::reset(int descriptor)
{
    // Closing is no failure a caller could act on, and it must not hide the one errno tells.
    const int error = errno;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = descriptor;
    errno = error;
}

int FileDescriptor::release()
{
    return std::exchange(m_descriptor, -1);
}

bool FileDescriptor::moveInto(QFile& file)
{
    if (!isValid() || !file.open(m_descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return false;
    release();
    return true;
}
