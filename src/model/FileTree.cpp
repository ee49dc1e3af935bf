/*
 * Thin wrappers over std::filesystem and POSIX calls for paths given as QString, each encoded with
 * QFile::encodeName into the native file system's bytes. exists and isSymLink read the status of
 * the path itself without following a symbolic link, while isFolder and isRegularFile follow it.
 * Every query returns false for an empty path, and a status that cannot be read counts as absent.
 * rename refuses to replace an existing target, and syncFileSystem flushes the whole file system
 * that holds a folder.
 */
#include "model/FileTree.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

fs::file_status statusOf(const QString& path)
{
    std::error_code error;
    // On an error the status's type is none or not_found, and every query below reads either one
    // as false.
    return fs::status(nativePath(path), error);
}

fs::file_status linkStatusOf(const QString& path)
{
    std::error_code error;
    return fs::symlink_status(nativePath(path), error);
}

} // namespace

bool FileTree::exists(const QString& path)
{
    // A dangling symbolic link counts as existing, because the link's own status is read.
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

bool FileTree::removeTree(const QString& path)
{
    // remove_all looks at every entry with symlink_status, so it unlinks a symbolic link instead of
    // descending into the folder it points at.
    std::error_code error;
    fs::remove_all(nativePath(path), error);
    // A path that never existed counts as removed, since remove_all reports no error for it.
    return !error && !exists(path);
}

bool FileTree::rename(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Some file systems cannot refuse to replace by themselves; there, look first.
    if (errno != EINVAL || exists(to))
        return false;
    return std::rename(source.constData(), target.constData()) == 0;
}

bool FileTree::makeFolder(const QString& path)
{
    // The 0777 mode is reduced by the process umask, and an existing path makes this fail.
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0;
}

bool FileTree::syncFileSystem(const QString& path)
{
    // O_DIRECTORY makes any path that is not a folder fail to open, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    // syncfs flushes every pending write on the file system holding the folder, not only the
    // folder's own entries.
    const bool synced = ::syncfs(folder) == 0;
    ::close(folder);
    return synced;
}
