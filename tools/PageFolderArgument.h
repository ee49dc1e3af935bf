#pragma once

#include <QString>
#include <memory>
#include <optional>

class OrbelProfile;

// A page folder named on the command line, split as the application's Open splits a chosen folder: the
// base folder it lies in and its name.
class PageFolderArgument
{
public:
    // The path is made absolute and cleaned first, so a trailing "/" is dropped and "." or ".." stand for
    // the folders they name. Nothing for a path that names no folder inside another ("" or "/").
    static std::optional<PageFolderArgument> fromPath(const QString& path);

    // Reads the page folder at path as Open does; on failure says so on standard error and gives null.
    static std::shared_ptr<OrbelProfile> readProfile(const QString& path);

    QString base() const { return m_base; }
    QString name() const { return m_name; }
    // The folder called name in the same base folder.
    PageFolderArgument withName(const QString& name) const { return PageFolderArgument(m_base, name); }

private:
    PageFolderArgument(QString base, QString name);

    QString m_base;
    QString m_name;
};
