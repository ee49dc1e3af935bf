/*
 * Turns the program's arguments into a CommandLine. A Qt parser answers --help, --version and
 * unknown options by itself. The first positional argument, if there is one, becomes the page
 * folder to open, made absolute and clean. Any further folders are named on standard error and
 * otherwise left alone.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

CommandLine CommandLine::process(const QCoreApplication& application)
{
    QCommandLineParser parser;
    // The manual page is made from this text, exit status included.
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "Builds a personal start page of your favourite web sites.\n\n"
        "Exit status:\n"
        "  0  the window was closed, or --help or --version answered\n"
        "  1  no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set), or an unknown\n"
        "     option was given"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("PAGE_FOLDER"),
        QCoreApplication::translate("CommandLine", "A saved page folder (NAME.rizava) to open."),
        QStringLiteral("[PAGE_FOLDER]"));
    // process() ends the program itself for --help, --version and an unknown option, so only a
    // normal start gets past this line.
    parser.process(application);

    CommandLine commandLine;
    const QStringList folders = parser.positionalArguments();
    if (folders.isEmpty())
        return commandLine;
    // The window holds one page; a file manager may hand over several folders at once.
    for (const QString& ignored : folders.mid(1))
        std::fprintf(stderr, "rizava: opens one page at a time; not opening %s\n", qPrintable(ignored));
    // For example, started in /tmp with "pages/Mine.rizava/", the folder kept is
    // /tmp/pages/Mine.rizava: the relative path is resolved against the current folder, and
    // cleanPath drops the trailing slash.
    commandLine.m_pageFolder = QDir::cleanPath(QFileInfo(folders.constFirst()).absoluteFilePath());
    return commandLine;
}
