#include "BuildCommand.h"

#include "PageFolderArgument.h"
#include "ProfileJson.h"
#include "ToolOutput.h"
#include "model/OrbelProfile.h"

#include <QFile>
#include <QFileInfo>

int runBuildCommand(const QStringList& args)
{
    const QString jsonPath = args.at(0);
    const std::optional<PageFolderArgument> folder = PageFolderArgument::fromPath(args.at(1));
    if (!folder) {
        ToolOutput::printError(QStringLiteral("FOLDER must name a folder inside another folder"));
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
