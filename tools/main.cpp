/*
 * Dispatches the tool's command line: the first argument picks an entry in a constant command
 * table, whose argument bounds are checked before the remaining arguments go to that entry's run
 * function. The same table produces the usage text, which is followed by fixed notes and the
 * favicon and import limits. Help prints the text on standard output. An unknown command or a
 * wrong argument count prints it on standard error and exits with 2.
 */
#include "BuildCommand.h"
#include "ExportCommand.h"
#include "FaviconCommand.h"
#include "ImportCommand.h"
#include "PolishCommand.h"
#include "ReviewCommand.h"
#include "ShowCommand.h"
#include "ToolOutput.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <array>

namespace {

// One table row: argumentCount is the number of arguments required after the command name, and
// optionalCount is how many more may follow; run receives only the arguments after the name, and
// what it returns is the exit status.
struct Command
{
    const char* name;
    const char* arguments;
    qsizetype argumentCount;
    const char* summary;
    int (*run)(const QStringList& args);
    // Arguments that may follow the required ones (an option and its value).
    qsizetype optionalCount = 0;
};

// One line per command: the usage text and the dispatch both come from here.
constexpr std::array commands{
    Command{"show", "FOLDER", 1, "print the page folder FOLDER as JSON", runShowCommand},
    Command{"review", "FOLDER", 1, "print why the page in FOLDER may look wrong, if it does",
            runReviewCommand},
    Command{"build", "JSON_FILE FOLDER", 2, "save the page described by JSON_FILE as the page folder FOLDER",
            runBuildCommand},
    Command{"polish", "IMAGE OUT.png", 2, "write the image file IMAGE as a link icon, polished, to OUT.png",
            runPolishCommand},
    Command{"favicon", "URL OUT.png", 2,
            "print the title of URL, write its site's icon, polished, to OUT.png", runFaviconCommand},
    Command{"import", "FILE [--icons DIR]", 1,
            "print a browser's bookmark file FILE as the JSON build reads, icons written to DIR",
            runImportCommand, 2},
    Command{"export", "FOLDER OUT.html", 2, "write the page folder FOLDER as an HTML bookmark file OUT.html",
            runExportCommand},
};

// Below the list of commands; a raw string keeps each source line one line of the text.
constexpr const char* notes = R"(
FOLDER is a page folder: its last path component is the folder's name, the rest the folder it lies
in, once the path is made absolute and cleaned (a trailing "/" is ignored; "." and ".." stand for
the folders they name). The JSON has the shape show prints:
  {"title": ..., "orbels": [{"title": ..., "links": [{"title": ..., "url": ...,
   "iconFilename": ..., "icon": {"width": W, "height": H, "default": true}}]}]}
build leaves a missing or null "title", "url" or "iconFilename" absent and ignores "icon";
a link's "iconFile": "IMAGE" gives it that image (a path relative to the JSON file), polished
as every new icon is; a picture whose "iconFilename" is missing or taken by another picture gets
a fresh icon_N.png. build adds the ".rizava" ending a page folder's name lacks, and replaces
only a page folder (a folder holding rizava.xml). A rizava.xml over 32 MB is not read.

import reads the HTML bookmark file of any browser, Chromium's and Chrome's "Bookmarks", Firefox's
backups (.json, .jsonlz4) and places.sqlite, telling them by content; every folder with web links
becomes an orbel named by its path ("Work/Tools"), and what was left out is said on standard error.
Icons go into DIR as new files, never replacing or writing through anything already there.

Exit status:
  0  done
  1  review found something, the save failed, favicon got no icon, or import found no web link
  2  wrong usage, or something that could not be read
)";

QString usageText()
{
    QString text = QStringLiteral("usage: rizava-tool COMMAND ARGUMENTS...\n\n"
                                  "Runs the Rizava application's own code on page folders and icons.\n\n"
                                  "Commands:\n");
    for (const Command& command : commands) {
        const QString call =
            QStringLiteral("%1 %2").arg(QLatin1String(command.name), QLatin1String(command.arguments));
        // A field width of -26 left-aligns each call in 26 characters so the summaries line up,
        // e.g. "show FOLDER" (11 characters) gets 15 spaces.
        text += QStringLiteral("  %1  %2\n").arg(call, -26).arg(QLatin1String(command.summary));
    }
    text += QStringLiteral("  %1  print this text\n").arg(QStringLiteral("help"), -26);
    text += QLatin1String(notes);
    // Each command's own bounds, so the text cannot promise other figures than the code keeps.
    text += QStringLiteral("\nLimits:\n");
    // Multi-line limit texts get 11 spaces after each line feed, so their continuation lines start
    // under the text following "  favicon  " or "  import   ", both 11 characters long.
    const auto indented = [](QString lines) {
        return lines.replace(QLatin1Char('\n'), QStringLiteral("\n%1").arg(QString(), 11));
    };
    text += QStringLiteral("  favicon  %1\n").arg(indented(faviconLimits()));
    text += QStringLiteral("  import   %1\n").arg(indented(importLimits()));
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Drops the program name so that args starts with the command; when no command is given,
    // value(0) yields an empty string, which matches no entry and ends in the usage error.
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString name = args.value(0);
    if (name == QLatin1String("help") || name == QLatin1String("--help") || name == QLatin1String("-h")) {
        return ToolOutput::printOut(usageText()) ? 0 : 1;
    }
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&name](const Command& c) { return name == QLatin1String(c.name); });
    // The arguments after the name must number from argumentCount to argumentCount plus
    // optionalCount; e.g. import accepts 1 to 3 (FILE --icons DIR), so a bare "import" gives 0 and
    // exits with 2.
    if (command == commands.end() || args.size() - 1 < command->argumentCount ||
        args.size() - 1 > command->argumentCount + command->optionalCount) {
        ToolOutput::printError(usageText());
        return 2;
    }
    // The command's own status becomes the program's exit status.
    return command->run(args.mid(1));
}
