/*
 * Answers the questions and makes the changes declared in the header through std::filesystem
 * status calls and POSIX calls, on QString paths turned into native bytes. Opening a file checks
 * the type of the descriptor it got, not the name, so the file checked is the file read;
 * readRegularFile builds on openRegularFile and hands the descriptor to a QFile. Failures are told
 * through errno, which these functions set or keep. No state is shared between calls.
 */
#include "files/FileTree.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The path is built from the locally encoded bytes, so a name that is not valid text still reaches
// the system unchanged.
fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

fs::file_status statusOf(const QString& path)
{
    // With the error_code overload, a missing entry gives a not-found status and the predicates
    // answer false instead of throwing.
    std::error_code error;
    return fs::status(nativePath(path), error);
}

fs::file_status linkStatusOf(const QString& path)
{
    std::error_code error;
    return fs::symlink_status(nativePath(path), error);
}

// Opens name, relative to folder (or to the working folder with AT_FDCWD), only as a regular file.
FileDescriptor openRegularAt(int folder, const QString& name, FileTree::LastLink link)
{
    if (name.isEmpty()) {
        errno = ENOENT;
        return FileDescriptor();
    }
    // With O_NOFOLLOW, openat fails with ELOOP when the last name is a symbolic link.
    const int noFollow = link == FileTree::LastLink::Refused ? O_NOFOLLOW : 0;
    // O_NONBLOCK keeps open from waiting for a writer on a named pipe; O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    FileDescriptor file(::openat(folder, QFile::encodeName(name).constData(),
                                 O_RDONLY | O_NONBLOCK | noFollow | O_CLOEXEC | O_NOCTTY));
    if (!file.isValid())
        return file;
    struct stat status
    {
    };
    // fstat on the open descriptor, so renaming something else into place after the open cannot
    // change what is checked.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        file.reset();
        errno = EINVAL;
    }
    return file;
}

} // namespace

bool FileTree::exists(const QString& path)
{
    // symlink_status, so a dangling link still counts as present.
    return !path.isEmpty() && fs::exists(linkStatusOf(path));
}

bool FileTree::isFolder(const QString& path)
{
    return !path.isEmpty() && fs::is_directory(statusOf(path));
}

bool FileTree::isRegularFile(const QString& path)
{
    return !path.isEmpty() && fs::is_regular_file(statusOf(path));
}

bool FileTree::isSymLink(const QString& path)
{
    return !path.isEmpty() && fs::is_symlink(linkStatusOf(path));
}

bool FileTree::isRealFolder(const QString& path)
{
    return !path.isEmpty() && fs::is_directory(linkStatusOf(path));
}

std::optional<std::pair<quint64, quint64>> FileTree::identity(const QString& path)
{
    struct stat status
    {
    };
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::pair<quint64, quint64>(status.st_dev, status.st_ino);
}

QDateTime FileTree::lastModified(const QString& path)
{
    struct stat status
    {
    };
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // Only whole milliseconds are kept: a tv_nsec of 999999999 adds 999 ms.
    return QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec).addMSecs(status.st_mtim.tv_nsec / 1000000);
}

QStringList FileTree::entryNames(const QString& folder)
{
    QStringList names;
    std::error_code error;
    // An error while listing ends the loop, keeping the names gathered so far; the iterator itself
    // never yields "." or "..".
    for (fs::directory_iterator it(nativePath(folder), error), end; !error && it != end; it.increment(error))
        names.append(QFile::decodeName(QByteArray::fromStdString(it->path().filename().string())));
    return names;
}

FileDescriptor FileTree::openRegularFile(const QString& path, LastLink link)
{
    return openRegularAt(AT_FDCWD, path, link);
}

FileDescriptor FileTree::openRegularFile(const FileDescriptor& folder, const QString& name)
{
    // A slash would let name reach into subfolders, or, as an absolute path, make openat ignore
    // folder altogether.
    if (name.contains(QLatin1Char('/'))) {
        errno = EINVAL;
        return FileDescriptor();
    }
    return openRegularAt(folder.get(), name, LastLink::Refused);
}

std::optional<QByteArray> FileTree::readRegularFile(const QString& path, qint64 maxBytes)
{
    QFile file;
    if (!openRegularFile(path).moveInto(file))
        return std::nullopt;
    if (file.size() > maxBytes) {
        file.close();
        errno = EFBIG;
        return std::nullopt;
    }
    // One more byte than the limit is enough to see that a growing file is too large.
    QByteArray bytes = file.read(file.size() + 1);
    // Chunks of at most 64 KiB, never asking past maxBytes + 1 in all: with maxBytes 100 and 41
    // bytes read, at most 60 more are asked for.
    while (bytes.size() <= maxBytes && file.error() == QFileDevice::NoError) {
        const QByteArray more = file.read(std::min<qint64>(1 << 16, maxBytes + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.size() > maxBytes) {
        file.close();
        errno = EFBIG;
        return std::nullopt;
    }
    return bytes;
}

bool FileTree::writeNewFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL fails on any existing entry, a dangling symbolic link included.
    const int file = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    qsizetype written = 0;
    // The mode given to open is narrowed by the umask; fchmod sets 0644 whatever the umask is.
    bool done = ::fchmod(file, 0644) == 0;
    while (done && written < bytes.size()) {
        const ssize_t count =
            ::write(file, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        // A write of zero bytes ends the loop as a failure, so it cannot spin forever.
        done = count > 0;
        written += count > 0 ? count : 0;
    }
    // A failed close counts too, since a write error may only show there.
    if (done && ::close(file) == 0)
        return true;
    // Kept before close and unlink can overwrite it.
    const int error = errno;
    if (!done)
        ::close(file);
    ::unlink(native.constData());
    errno = error;
    return false;
}

bool FileTree::removeTree(const QString& path)
{
    // remove_all looks at every entry with symlink_status, so it unlinks a symbolic link instead of
    // descending into the folder it points at.
    std::error_code error;
    fs::remove_all(nativePath(path), error);
    // Removing a path where nothing is gives no error, so that case also answers true.
    return !error && !exists(path);
}

bool FileTree::rename(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // RENAME_NOREPLACE makes the check that to is free and the rename one step.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Some file systems cannot refuse to replace by themselves; there, look first.
    if (errno != EINVAL || exists(to))
        return false;
    // std::rename replaces an existing target, so only the exists check above keeps to from being
    // replaced here.
    return std::rename(source.constData(), target.constData()) == 0;
}

FileTree::Exchange FileTree::exchange(const QString& a, const QString& b)
{
    if (::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                    RENAME_EXCHANGE) == 0)
        return Exchange::Done;
    // File systems without the operation say so in one of these ways.
    return errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ? Exchange::Unsupported
                                                                     : Exchange::Failed;
}

bool FileTree::makeFolder(const QString& path)
{
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0;
}

bool FileTree::syncFileSystem(const QString& path)
{
    // O_DIRECTORY makes the open fail unless path is a folder.
    const int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    // syncfs flushes the whole file system holding the folder, not only the folder.
    const bool synced = ::syncfs(folder) == 0;
    ::close(folder);
    return synced;
}
