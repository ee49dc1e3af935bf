#pragma once

#include "files/FileDescriptor.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The few file system questions and changes the page folder code needs. Removal never follows a
// symbolic link: a link is removed itself, never what it points at.
namespace FileTree {

// Anything at path, a dangling symbolic link included.
bool exists(const QString& path);
// A folder, or a symbolic link to one.
bool isFolder(const QString& path);
// A regular file, or a symbolic link to one (not a folder, pipe, socket or device).
bool isRegularFile(const QString& path);
bool isSymLink(const QString& path);
// A folder itself, never a symbolic link to one.
bool isRealFolder(const QString& path);
// The device and inode of the entry itself (a symbolic link is not followed): equal for two names
// of one file. Nothing when there is no entry.
std::optional<std::pair<quint64, quint64>> identity(const QString& path);
// When the entry itself (a symbolic link is not followed) was last changed; null when there is none.
QDateTime lastModified(const QString& path);
// The names in a folder, hidden ones included, without "." and ".."; empty when it cannot be listed.
QStringList entryNames(const QString& folder);

// Whether a symbolic link as the last name of a path is followed.
enum class LastLink
{
    Refused,
    Followed
};
// A descriptor open for reading on the regular file at path, or an invalid one with errno set (EINVAL
// for anything but a regular file). Never waits: a pipe or device of that name is refused, not opened for
// good. A symbolic link at the last step is refused unless link says to follow it.
FileDescriptor openRegularFile(const QString& path, LastLink link = LastLink::Refused);
// The same for the entry called name (a name, no path) inside folder, which is open already, never
// following a symbolic link: with folders opened one by one, no link anywhere leads elsewhere.
FileDescriptor openRegularFile(const FileDescriptor& folder, const QString& name);
// The whole content of the regular file at path, opened as openRegularFile does. Nothing, with errno
// EFBIG, for a file of more than maxBytes: told by its size before anything is read, and reading stops
// there should the file grow meanwhile.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);
// Makes a new file (never replacing anything) holding bytes, readable by all. False with errno set
// by the call that failed; a file that could not be written whole is removed again.
bool writeNewFile(const QString& path, const QByteArray& bytes);

// Removes whatever is at path, a folder with all its content. True when nothing is left there.
bool removeTree(const QString& path);
// Renames from to to inside one file system; false when to already exists.
bool rename(const QString& from, const QString& to);
enum class Exchange
{
    Done,
    Unsupported,
    Failed
};
// Swaps the entries at a and b in one step, where the file system can (errno set on Failed).
Exchange exchange(const QString& a, const QString& b);
bool makeFolder(const QString& path);
// Writes everything of the file system that holds path through to the disk. False on a write error.
bool syncFileSystem(const QString& path);

} // namespace FileTree
