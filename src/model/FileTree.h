#pragma once

#include <QString>

// The few file system questions and changes the page folder code needs. Removal never follows a
// symbolic link: a link is removed itself, never what it points at.
class FileTree
{
public:
    FileTree() = delete;

    // Anything at path, a dangling symbolic link included.
    static bool exists(const QString& path);
    // A folder, or a symbolic link to one.
    static bool isFolder(const QString& path);
    // A regular file, or a symbolic link to one (not a folder, pipe, socket or device).
    static bool isRegularFile(const QString& path);
    static bool isSymLink(const QString& path);

    // Removes whatever is at path, a folder with all its content. True when nothing is left there.
    static bool removeTree(const QString& path);
    // Renames from to to inside one file system; false when to already exists.
    static bool rename(const QString& from, const QString& to);
    static bool makeFolder(const QString& path);
    // Writes everything of the file system that holds path through to the disk. False on a write error.
    static bool syncFileSystem(const QString& path);
};
