#include "app/CommandLine.h"
#include "app/DocumentCommands.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/MessageBoxAlerts.h"
#include "app/QuitRules.h"
#include "desktop/ModalWindowFocus.h"
#include "desktop/MorphClock.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts with a terse message when no display can be reached; say plainly what is missing instead.
bool displayReachable()
{
    const bool platformChosen = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    return platformChosen || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// Qt's file dialog keeps its history and sidebar in a settings file of the user's that every Qt program
// shares. Rizava writes none of it: the user's settings go where no file can ever be made (nothing can be
// made under /dev/null, not even by root). Rizava's own settings (its recent pages) name their file.
void keepNoSettings()
{
    const QString nowhere = QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication::setOrganizationName(QStringLiteral("Rizava"));
    QApplication::setApplicationName(QStringLiteral("Rizava"));
    QApplication::setApplicationVersion(QStringLiteral(RIZAVA_VERSION));
    if (!displayReachable()) {
        // --help and --version need no display.
        const QCoreApplication commandLineOnly(argc, argv);
        CommandLine::process(commandLineOnly);
        std::fputs("Rizava is a desktop application and needs a graphical display, but none was found "
                   "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Start it from a desktop session, or on a server under a virtual X server, e.g.: "
                   "xvfb-run rizava\n",
                   stderr);
        return EXIT_FAILURE;
    }
    QApplication::setDesktopFileName(QStringLiteral("rizava"));
    QApplication app(argc, argv);
    keepNoSettings();
    const ModalWindowFocus modalFocus;
    const CommandLine commandLine = CommandLine::process(app);

    MainWindow window;
    MessageBoxAlerts alerts(&window);
    MorphClock clock;
    MainWindowController controller(window, alerts, clock);
    // The Quit command has already asked; exit() ends the loop without asking the window again.
    QObject::connect(&controller, &MainWindowController::terminateRequested, &app,
                     [] { QApplication::exit(0); });
    window.show();
    // A page folder named on the command line (or by a file manager's Open With) opens as the Open
    // command would open it, failure alert included, once the window is up to carry the alert.
    if (!commandLine.pageFolder().isEmpty()) {
        QTimer::singleShot(0, &controller, [&controller, &commandLine] {
            controller.documents().openFrom(commandLine.pageFolder());
        });
    }
    return QApplication::exec();
}
