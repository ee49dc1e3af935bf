/*
 * Turns a command-line path into a base folder and a name: fromPath resolves the path against the
 * current folder before Paths::splitPath divides it. readProfile builds on fromPath to load that
 * folder as a profile.
 */
#include "PageFolderArgument.h"

#include "ToolOutput.h"
#include "model/OrbelProfile.h"
#include "model/Paths.h"

#include <QDir>

PageFolderArgument::PageFolderArgument(QString base, QString name)
    : m_base(std::move(base)), m_name(std::move(name))
{}

std::optional<PageFolderArgument> PageFolderArgument::fromPath(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const Paths::PlaceOfItem place = Paths::splitPath(QDir::current().absoluteFilePath(path));
    if (place.base.isEmpty() || place.name.isEmpty())
        return std::nullopt;
    return PageFolderArgument(place.base, place.name);
}

std::shared_ptr<OrbelProfile> PageFolderArgument::readProfile(const QString& path)
{
    const std::optional<PageFolderArgument> folder = fromPath(path);
    std::shared_ptr<OrbelProfile> profile;
    // Starting from the general load message means a path that fromPath refuses still prints a
    // reason.
    QString reason = OrbelProfile::loadFailedMessage;
    if (folder)
        profile = OrbelProfile::fromPageFolder(folder->base(), folder->name(), &reason);
    if (!profile)
        ToolOutput::printError(reason);
    return profile;
}
