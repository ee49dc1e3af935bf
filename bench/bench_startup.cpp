// Start-up of the application to its first painted main window, against a bare Qt Widgets window that
// quits after its first paint, and against a window that shows one line of text (which, unlike the bare
// window, loads the font database as every real window does). Each iteration starts a fresh process (this
// very program in a child role), so every side pays for loading, connecting to the display and painting.
// Run on an X server:
//   scripts/with-x11 build/bench/bench_startup
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/MessageBoxAlerts.h"
#include "desktop/MorphClock.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

const char* selfPath = nullptr;

// Ends the application once any widget of window has been painted, after that paint reached the screen.
class FirstPaintWatcher : public QObject
{
public:
    explicit FirstPaintWatcher(QWidget& window) : m_window(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == &m_window && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
        }
        return false;
    }

private:
    QWidget& m_window;
    bool m_seen = false;
};

int runChild(int argc, char* argv[], const char* role)
{
    QApplication::setApplicationName(QStringLiteral("Rizava"));
    QApplication app(argc, argv);
    if (std::strcmp(role, "rizava") != 0) {
        QWidget window;
        window.resize(760, 520);
        if (std::strcmp(role, "text") == 0)
            new QLabel(QStringLiteral("My Favorite Websites"), &window);
        FirstPaintWatcher watcher(window);
        window.show();
        return QApplication::exec();
    }
    MainWindow window;
    MessageBoxAlerts alerts(&window);
    MorphClock clock;
    MainWindowController controller(window, alerts, clock);
    FirstPaintWatcher watcher(window);
    window.show();
    return QApplication::exec();
}

void startChild(benchmark::State& state, const char* role)
{
    QTemporaryDir data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QString::fromLocal8Bit(selfPath), {QString::fromLatin1(role)});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) {
            state.SkipWithError("the child did not paint and quit (is DISPLAY set?)");
            return;
        }
    }
}

void BM_BareWindowToFirstPaint(benchmark::State& state)
{
    startChild(state, "--child=bare");
}

void BM_TextWindowToFirstPaint(benchmark::State& state)
{
    startChild(state, "--child=text");
}

void BM_RizavaToFirstPaint(benchmark::State& state)
{
    startChild(state, "--child=rizava");
}

} // namespace

BENCHMARK(BM_BareWindowToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_TextWindowToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_RizavaToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strncmp(argv[1], "--child=", 8) == 0)
        return runChild(argc, argv, argv[1] + 8);
    selfPath = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
