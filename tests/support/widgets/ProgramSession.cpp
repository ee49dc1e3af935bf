/*
 * Runs the real program as a child process with its own HOME and data folder and drives it with
 * xdotool, each command a separate xdotool run. start finds the main window by process id and
 * exact title and keeps its X id. windowName, dialogWindow, activate and click first call
 * followMainWindow, because that id can change. Keys and typed text go to whichever window is
 * active, so callers activate the main window or a dialog first. Bounded waits return false when
 * they run out, and some keep a screenshot as well.
 */
#include "ProgramSession.h"

#include "Xdotool.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Bounds for what the program shows, only ever reached when something went wrong: generous, since a
// sanitizer build on a loaded machine starts and answers many times slower than a user ever sees.
constexpr int startBound = 90000;
// Both in milliseconds: windowsBound is for waitForWindows, and quitBound is for the end of the
// program after Ctrl+Q.
constexpr int windowsBound = 60000;
constexpr int quitBound = 60000;

} // namespace

ProgramSession::ProgramSession(const QString& home, const QProcessEnvironment& extra,
                               const QString& workingDirectory)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME and XDG_DATA_HOME both point into home, so what the program keeps under them lands in
    // the test's folder.
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    // The test's own QT_QPA_PLATFORM is dropped so the program picks its platform itself; extra is
    // inserted afterwards and can still set one.
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.insert(extra);
    m_app.setProcessEnvironment(environment);
    // The program's output goes straight into the test's own output, so nothing here reads it.
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!workingDirectory.isEmpty())
        m_app.setWorkingDirectory(workingDirectory);
}

ProgramSession::~ProgramSession()
{
    // A program still running when the session ends is killed and waited for up to 5 s.
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(5000);
    }
}

bool ProgramSession::start()
{
    m_app.start(QStringLiteral(RIZAVA_APP_PATH), {});
    if (!m_app.waitForStarted())
        return false;
    QDeadlineTimer deadline(startBound);
    while (!deadline.hasExpired()) {
        // Polls every 100 ms for a visible window of this process titled exactly Rizava; when
        // several match, only the first line of the output is kept.
        m_window = Xdotool::run({u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                 QString::number(m_app.processId()), u"--name"_s, u"^Rizava$"_s})
                       .section(QLatin1Char('\n'), 0, 0);
        if (!m_window.isEmpty())
            break;
        QTest::qWait(100);
    }
    if (m_window.isEmpty())
        return false;
    QTest::qWait(500);
    activate();
    return true;
}

QSize ProgramSession::windowSize() const
{
    QSize size;
    // getwindowgeometry --shell prints KEY=value lines, and mid(6) and mid(7) skip WIDTH= and
    // HEIGHT=. A missing line leaves that side of the QSize at -1.
    for (const QString& line : Xdotool::run({u"getwindowgeometry"_s, u"--shell"_s, m_window}).split(u'\n')) {
        if (line.startsWith(u"WIDTH="_s))
            size.setWidth(line.mid(6).toInt());
        if (line.startsWith(u"HEIGHT="_s))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

QStringList ProgramSession::visibleWindows() const
{
    // The name pattern . matches any window whose title is not empty, so untitled windows of the
    // process are not counted.
    return Xdotool::run({u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(m_app.processId()),
                         u"--name"_s, u"."_s})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void ProgramSession::followMainWindow()
{
    const QStringList windows = visibleWindows();
    // The id is replaced only when the known one is no longer visible and exactly one window
    // remains; while a dialog is open, the id is kept.
    if (!windows.contains(m_window) && windows.size() == 1)
        m_window = windows.constFirst();
}

QString ProgramSession::windowName()
{
    followMainWindow();
    return Xdotool::run({u"getwindowname"_s, m_window});
}

QString ProgramSession::dialogWindow()
{
    followMainWindow();
    for (const QString& window : visibleWindows()) {
        // The first other window in xdotool's output order; with several dialogs open, only that
        // one is returned.
        if (window != m_window)
            return window;
    }
    return {};
}

QString ProgramSession::activateDialog()
{
    const QString window = dialogWindow();
    if (window.isEmpty())
        return {};
    // --sync waits for the activation, and then 200 ms pass before the title is read.
    Xdotool::run({u"windowactivate"_s, u"--sync"_s, window});
    QTest::qWait(200);
    return Xdotool::run({u"getwindowname"_s, window});
}

void ProgramSession::activate()
{
    followMainWindow();
    Xdotool::run({u"windowactivate"_s, u"--sync"_s, m_window});
}

void ProgramSession::click(const QPoint& point, int count)
{
    followMainWindow();
    Xdotool::run(
        {u"mousemove"_s, u"--window"_s, m_window, QString::number(point.x()), QString::number(point.y())});
    // Button 1 is pressed count times, 80 ms apart, at the pointer position just set; the 300 ms
    // pause follows the last click.
    Xdotool::run({u"click"_s, u"--repeat"_s, QString::number(count), u"--delay"_s, u"80"_s, u"1"_s});
    QTest::qWait(300);
}

void ProgramSession::key(const QString& keys)
{
    // Each space-separated key becomes its own argument, so "Tab Tab" is sent as two Tab presses.
    // --clearmodifiers keeps modifiers held on the display out of the keys.
    Xdotool::run(QStringList{u"key"_s, u"--clearmodifiers"_s} + keys.split(u' ', Qt::SkipEmptyParts));
    QTest::qWait(300);
}

void ProgramSession::type(const QString& text)
{
    // Typed at 30 ms per character into whatever window has the keyboard.
    Xdotool::run({u"type"_s, u"--delay"_s, u"30"_s, text});
    QTest::qWait(200);
}

bool ProgramSession::waitForWindows(int count)
{
    QDeadlineTimer deadline(windowsBound);
    while (!deadline.hasExpired()) {
        // Needs exactly count windows: more windows than asked for keep it waiting until the bound
        // runs out.
        if (visibleWindows().size() == count)
            return true;
        QTest::qWait(100);
    }
    return false;
}

bool ProgramSession::answerFileDialog(const QString& path, const QString& step)
{
    // Two windows means the main window and the file dialog.
    if (!waitForWindows(2)) {
        keepScreen(step);
        return false;
    }
    QTest::qWait(500);
    // Ctrl+A selects whatever the name field already holds, so the typed path replaces it instead
    // of being added to it.
    key(u"ctrl+a"_s);
    type(path);
    key(u"Return"_s);
    return true;
}

void ProgramSession::keepScreen(const QString& name)
{
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + u"/artifacts"_s;
    QDir().mkpath(folder);
    // Window 0 grabs the whole primary screen of the test's display. The folder lives under the
    // build directory and is made when it is missing.
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u"/"_s + name + u".png"_s);
}

bool ProgramSession::quit()
{
    activate();
    key(u"ctrl+q"_s);
    // The program may have ended while the key was still being typed.
    if (m_app.state() != QProcess::NotRunning && !m_app.waitForFinished(quitBound)) {
        keepScreen(u"still-running"_s);
        return false;
    }
    // A crash or a non-zero exit code is reported with both values and gives false.
    if (m_app.exitStatus() != QProcess::NormalExit || m_app.exitCode() != 0) {
        qWarning("the program ended with status %d, code %d", int(m_app.exitStatus()), m_app.exitCode());
        return false;
    }
    return true;
}
