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
    // 1 either way: something was found, and a reason that could not be printed fails as well.
    static_cast<void>(ToolOutput::printOut(reason + QLatin1Char('\n')));
    return 1;
}
