/*
 * Mounts a tmpfs of the given size on a temporary folder and changes it later through remounts,
 * either to read-only or to a lower inode limit. Every call finds the mount by the folder's path.
 * The destructor detaches the mount only when mounting succeeded.
 */
#include "TmpfsMount.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>

TmpfsMount::TmpfsMount(qint64 sizeInBytes)
{
    const QByteArray options = "size=" + QByteArray::number(sizeInBytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0)
        m_mounted = true;
    else
        m_error = QString::fromLocal8Bit(std::strerror(errno));
}

TmpfsMount::~TmpfsMount()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool TmpfsMount::remountReadOnly()
{
    return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                   nullptr) == 0;
}

qint64 TmpfsMount::usedInodes() const
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &info) != 0)
        return -1;
    // Total inodes minus free inodes; for example, a limit of 100 with 97 free gives 3 in use.
    return qint64(info.f_files - info.f_ffree);
}

bool TmpfsMount::limitInodes(qint64 count)
{
    const QByteArray options = "nr_inodes=" + QByteArray::number(count);
    return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, MS_REMOUNT,
                   options.constData()) == 0;
}

bool TmpfsMount::fill(const QString& name)
{
    QFile file(m_dir.path() + u'/' + name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'x');
    // Whole 4 KiB blocks are written until one fails. Flushing each block makes the failure show
    // up at once instead of staying hidden in the buffer.
    while (file.write(block) == block.size() && file.flush()) {
    }
    // Fill the last partial block too, byte by byte.
    file.unsetError();
    while (file.write("x", 1) == 1 && file.flush()) {
    }
    file.close();
    return true;
}
