#pragma once

#include <QString>

class QCoreApplication;

// The application's command line: "rizava [PAGE_FOLDER...]". --help and --version answer on standard
// output and end the program with status 0, an unknown option ends it with status 1, as command-line
// programs do.
class CommandLine
{
public:
    // Reads the arguments the application was started with (Qt's own options already taken out).
    static CommandLine process(const QCoreApplication& application);

    // The page folder to open at start-up, absolute and clean (no trailing slash); empty when none was
    // given.
    QString pageFolder() const { return m_pageFolder; }

private:
    QString m_pageFolder;
};
