/*
 * Reads the page folder named by the first argument and prints it as JSON, returning 2 if it
 * cannot be read and 1 if printing fails.
 */
#include "ShowCommand.h"

#include "PageFolderArgument.h"
#include "ProfileJson.h"
#include "ToolOutput.h"
#include "model/OrbelProfile.h"

int runShowCommand(const QStringList& args)
{
    const std::shared_ptr<OrbelProfile> profile = PageFolderArgument::readProfile(args.at(0));
    if (!profile)
        return 2;
    return ToolOutput::printOut(ProfileJson::toJson(*profile) + QLatin1Char('\n')) ? 0 : 1;
}
