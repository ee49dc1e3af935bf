/*
 * Reads the page folder named by the first argument and writes it as an HTML bookmark file through
 * QSaveFile, so the output file is replaced only when commit succeeds.
 */
#include "ExportCommand.h"

#include "PageFolderArgument.h"
#include "ToolOutput.h"
#include "bookmarks/BookmarkHtmlWriter.h"
#include "model/OrbelProfile.h"

#include <QSaveFile>

int runExportCommand(const QStringList& args)
{
    const std::shared_ptr<OrbelProfile> profile = PageFolderArgument::readProfile(args.at(0));
    // readProfile has already printed the reason.
    if (!profile)
        return 2;
    QSaveFile file(args.at(1));
    if (!file.open(QIODevice::WriteOnly) || file.write(BookmarkHtmlWriter::write(*profile)) < 0 ||
        !file.commit()) {
        ToolOutput::printError(QStringLiteral("cannot write %1: %2").arg(args.at(1), file.errorString()));
        return 1;
    }
    return 0;
}
