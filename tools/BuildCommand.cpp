#include "BuildCommand.h"

#include "PageFolderArgument.h"
#include "ProfileJson.h"
#include "ToolOutput.h"
#include "files/FileTree.h"
#include "model/OrbelProfile.h"
#include "model/PageFolder.h"
#include "model/Paths.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The ending the window's Save As gives every page folder.
const QString pageEnding = QStringLiteral(".rizava");

// A page folder of its own, not a symbolic link, holding a profile file: what a save may replace.
bool isPageFolder(const QString& path)
{
    const QString profileFile = Paths::join(path, PageFolder::profileFileName);
    return FileTree::isRealFolder(path) && !FileTree::isSymLink(profileFile) &&
           FileTree::isRegularFile(profileFile);
}

} // namespace

int runBuildCommand(const QStringList& args)
{
    const QString jsonPath = args.at(0);
    std::optional<PageFolderArgument> folder = PageFolderArgument::fromPath(args.at(1));
    if (!folder) {
        ToolOutput::printError(QStringLiteral("FOLDER must name a folder inside another folder"));
        return 2;
    }
    if (!folder->name().endsWith(pageEnding)) {
        folder = folder->withName(folder->name() + pageEnding);
        ToolOutput::printError(QStringLiteral("building %1: a page folder's name ends in \"%2\"")
                                   .arg(Paths::join(folder->base(), folder->name()), pageEnding));
    }
    // A build replaces the page folder and everything in it: never a folder or file that is no page.
    const QString page = Paths::join(folder->base(), folder->name());
    if (FileTree::exists(page) && !isPageFolder(page)) {
        ToolOutput::printError(
            QStringLiteral(
                "%1 is not a page folder (a folder holding %2): it is left as it is, nothing built")
                .arg(page, PageFolder::profileFileName));
        return 2;
    }
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
        ToolOutput::printError(QStringLiteral("cannot read %1: %2").arg(jsonPath, file.errorString()));
        return 2;
    }
    QString error;
    const std::shared_ptr<OrbelProfile> profile =
        ProfileJson::profileFromJson(file.readAll(), QFileInfo(jsonPath).absolutePath(), error);
    if (!profile) {
        ToolOutput::printError(QStringLiteral("%1: %2").arg(jsonPath, error));
        return 2;
    }
    QString reason;
    if (!profile->saveToBaseFolder(folder->base(), folder->name(), &reason)) {
        ToolOutput::printError(QStringLiteral("save failed: %1").arg(reason));
        return 1;
    }
    return 0;
}
