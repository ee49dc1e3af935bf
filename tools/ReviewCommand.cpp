#include "ReviewCommand.h"

#include "PageFolderArgument.h"
#include "ToolOutput.h"
#include "model/OrbelProfile.h"

int runReviewCommand(const QStringList& args)
{
    const std::shared_ptr<OrbelProfile> profile = PageFolderArgument::readProfile(args.at(0));
    if (!profile)
        return 2;
    const QString reason = profile->reasonWhyNotToSave();
    if (reason.isNull())
        return 0;
    ToolOutput::printOut(reason + QLatin1Char('\n'));
    return 1;
}
