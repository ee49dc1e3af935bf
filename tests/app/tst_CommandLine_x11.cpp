/*
 * Starts the built program as its own process on the running X server and drives it from outside
 * with xdotool, to check how it handles a page folder given on the command line and the help,
 * version and unknown options. Program owns one QProcess with a private HOME and XDG_DATA_HOME.
 * start must come before waitForWindows, and the window ids that call returns feed copyFrom, key
 * and quit. initTestCase builds one page folder with the tool program, and all rows share it
 * through m_pages. The help and version rows use a plain QProcess and may drop DISPLAY.
 */
#include "Xdotool.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The real program, started with arguments on the X server, with a home folder of its own.
class Program
{
public:
    // HOME and XDG_DATA_HOME point into the given temporary folder, so the program's settings and
    // recent lists stay out of the tester's own. QT_QPA_PLATFORM is removed so that a platform
    // forced on the test is not inherited, and the program opens real X windows that xdotool can
    // find. Without a working folder the process runs in home, so relative arguments resolve
    // there.
    explicit Program(const QString& home, const QString& workingFolder = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home);
        environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(workingFolder.isEmpty() ? home : workingFolder);
    }
    ~Program()
    {
        // A program still running, for instance after a failed check, is killed so it does not
        // outlive the test. The wait of up to 5 s gives it time to end before m_process is
        // destroyed.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start(const QStringList& arguments)
    {
        // The path comes from a build-time definition. waitForStarted only reports that the
        // process launched, not that its windows are up; waitForWindows checks that.
        m_process.start(QStringLiteral(RIZAVA_APP_PATH), arguments);
        return m_process.waitForStarted();
    }

    // The program's visible windows, the largest (the main window) first, once there are count of them.
    QStringList waitForWindows(int count)
    {
        QDeadlineTimer deadline(20000);
        QStringList windows;
        while (!deadline.hasExpired()) {
            // With --name ".", the search matches any visible window of this process id whose
            // title has at least one character. Each output line is one window id.
            windows = Xdotool::run({u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                    QString::number(m_process.processId()), u"--name"_s, u"."_s})
                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // Stops as soon as the count matches. A count that still differs after 20 s makes the
            // function return an empty list, which callers treat as failure.
            if (windows.size() == count)
                break;
            QTest::qWait(100);
        }
        // Sorting by area, largest first, puts the main window before a smaller alert, so callers
        // use index 0 for the main window and 1 for the alert. For example, 800×600 = 480000 comes
        // before 400×150 = 60000.
        std::sort(windows.begin(), windows.end(),
                  [](const QString& one, const QString& other) { return area(one) > area(other); });
        // The half-second pause comes before callers send keys or grab the screen.
        QTest::qWait(500);
        return windows.size() == count ? windows : QStringList();
    }

    // What the focused text field of the window holds, copied through the clipboard as a user would copy it.
    static QString copyFrom(const QString& window)
    {
        // Clearing first means an empty clipboard marks that the copy has not arrived yet. The
        // poll below therefore cannot return text left over from an earlier copy.
        QGuiApplication::clipboard()->clear();
        Xdotool::run({u"windowactivate"_s, u"--sync"_s, window});
        // Select-all and then copy act on whichever widget has focus in that window. The 200 ms
        // pauses let each shortcut be handled before the next one is sent.
        for (const QString& keys : {u"ctrl+a"_s, u"ctrl+c"_s}) {
            Xdotool::run({u"key"_s, u"--clearmodifiers"_s, keys});
            QTest::qWait(200);
        }
        QString text;
        QDeadlineTimer deadline(5000);
        // Polls for up to 5 s, because the clipboard changes only once the program answers over X.
        // An empty string comes back if nothing arrives, and an empty text field reads the same
        // way.
        while (!deadline.hasExpired() && (text = QGuiApplication::clipboard()->text()).isEmpty())
            QTest::qWait(100);
        return text;
    }

    // Activates the window with --sync before typing, so the keys reach it and not whatever had
    // focus. --clearmodifiers releases any modifiers held at that moment; a held Ctrl would
    // otherwise turn Return into Ctrl+Return.
    static void key(const QString& window, const QString& keys)
    {
        Xdotool::run({u"windowactivate"_s, u"--sync"_s, window});
        Xdotool::run({u"key"_s, u"--clearmodifiers"_s, keys});
        QTest::qWait(300);
    }

    // Grabs the whole screen (window id 0) into the build folder's artifacts. Both tests call it
    // before their checks, so a failing run still leaves a picture of what was on screen. A failed
    // save is not checked.
    static void keepScreen(const QString& name)
    {
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + u"/artifacts"_s;
        QDir().mkpath(folder);
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u"/command-line-"_s + name + u".png"_s);
    }

    // Ctrl+Q must end the process within 15 s, with a normal exit and exit code 0. A process that
    // had already ended passes only if it too exited normally with code 0.
    bool quit(const QString& window)
    {
        key(window, u"ctrl+q"_s);
        return (m_process.state() == QProcess::NotRunning || m_process.waitForFinished(15000)) &&
               m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    // Reads the WIDTH= and HEIGHT= lines of xdotool's shell-style output; mid(6) and mid(7) skip
    // those prefixes. A missing line leaves 0, so such a window sorts last. qint64 keeps the
    // product from overflowing.
    static qint64 area(const QString& window)
    {
        qint64 width = 0;
        qint64 height = 0;
        for (const QString& line :
             Xdotool::run({u"getwindowgeometry"_s, u"--shell"_s, window}).split(QLatin1Char('\n'))) {
            if (line.startsWith(u"WIDTH="_s))
                width = line.mid(6).toLongLong();
            if (line.startsWith(u"HEIGHT="_s))
                height = line.mid(7).toLongLong();
        }
        return width * height;
    }

    QProcess m_process;
};

} // namespace

// "rizava PAGE_FOLDER", as a shell or a file manager's Open With starts it, and the options every
// command-line program answers.
class TestCommandLineX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Uses the separate tool program, which must exit with code 0 within 30 s, to build
    // Shell.rizava from a small JSON description. It also makes Empty.rizava, a plain folder that
    // is not a page folder. page.json itself stays in place and serves as the "a file" row.
    void initTestCase()
    {
        QVERIFY(m_pages.isValid());
        QFile json(m_pages.filePath(u"page.json"_s));
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write("{\"title\": \"Shell start page\", \"orbels\": [{\"title\": \"News\", \"links\": "
                   "[{\"title\": \"Example\", \"url\": \"https://example.org/\"}]}]}");
        json.close();
        QProcess tool;
        tool.start(QStringLiteral(RIZAVA_TOOL_PATH),
                   {u"build"_s, json.fileName(), m_pages.filePath(u"Shell.rizava"_s)});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(QDir(m_pages.path()).mkdir(u"Empty.rizava"_s));
    }

    void opensThePageFolderGiven_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("absolute path") << m_pages.filePath(u"Shell.rizava"_s);
        // This row resolves only because opensThePageFolderGiven starts the program with m_pages
        // as its working folder. The trailing slash must be accepted as well.
        QTest::newRow("relative path with a trailing slash") << u"Shell.rizava/"_s;
    }

    void opensThePageFolderGiven()
    {
        QFETCH(QString, argument);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // A fresh home for each row means nothing is remembered from another row's run.
        Program program(home.path(), m_pages.path());
        QVERIFY(program.start({argument}));
        // Exactly one window is expected. A main window with an alert beside it makes the count 2,
        // and the list comes back empty.
        const QStringList windows = program.waitForWindows(1);
        Program::keepScreen(u"opened"_s);
        QVERIFY2(!windows.isEmpty(), "no window, or an alert beside it");
        // The focused field must hold the title written into page.json, which shows the page was
        // read from the folder.
        QCOMPARE(Program::copyFrom(windows.at(0)), u"Shell start page"_s);
        QVERIFY(program.quit(windows.at(0)));
    }

    void badFolderGivesTheLoadFailedAlert_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("missing") << m_pages.filePath(u"Missing.rizava"_s);
        QTest::newRow("not a page folder") << m_pages.filePath(u"Empty.rizava"_s);
        QTest::newRow("a file") << m_pages.filePath(u"page.json"_s);
    }

    void badFolderGivesTheLoadFailedAlert()
    {
        QFETCH(QString, argument);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // No working folder is given, so the program runs in the fresh home. All three arguments
        // are absolute paths.
        Program program(home.path());
        QVERIFY(program.start({argument}));
        // The two windows are the main window and the alert over it; after sorting, the smaller
        // alert sits at index 1.
        const QStringList windows = program.waitForWindows(2);
        Program::keepScreen(u"alert"_s);
        QVERIFY2(!windows.isEmpty(), "no alert over the window");
        // The alert's one button, the default, takes it away.
        Program::key(windows.at(1), u"Return"_s);
        // Only the main window, with the same id as before, may be left.
        QCOMPARE(program.waitForWindows(1), QStringList{windows.at(0)});
        // An empty page, as at any start.
        QCOMPARE(Program::copyFrom(windows.at(0)), u"My Favorite Websites"_s);
        QVERIFY(program.quit(windows.at(0)));
    }

    void answersHelpAndVersionOnStandardOutput_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("standardOutput");
        // The usage line only has to start the output, with any path before the program name. The
        // version pattern must match the whole output: three dotted numbers and one newline.
        const QString usage = u"^Usage: \\S*rizava \\[options\\] \\[PAGE_FOLDER\\]\n"_s;
        const QString version = u"^Rizava \\d+\\.\\d+\\.\\d+\n$"_s;
        QTest::newRow("--help") << u"--help"_s << true << 0 << usage;
        QTest::newRow("--help, no display") << u"--help"_s << false << 0 << usage;
        QTest::newRow("--version") << u"--version"_s << true << 0 << version;
        QTest::newRow("-v, no display") << u"-v"_s << false << 0 << version;
        // An unknown option must exit with code 1 and print nothing on standard output. The check
        // at the end then looks for the option on standard error.
        QTest::newRow("unknown option") << u"--frobnicate"_s << true << 1 << u"^$"_s;
    }

    void answersHelpAndVersionOnStandardOutput()
    {
        QFETCH(QString, option);
        QFETCH(bool, display);
        QFETCH(int, exitCode);
        QFETCH(QString, standardOutput);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"QT_QPA_PLATFORM"_s);
        // Without DISPLAY no X connection can be made, so these rows show that help and version
        // are answered without a window system.
        if (!display)
            environment.remove(u"DISPLAY"_s);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(RIZAVA_APP_PATH), {option});
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        // On failure the actual output is printed.
        QVERIFY2(QRegularExpression(standardOutput).match(out).hasMatch(), qPrintable(out));
        if (exitCode != 0)
            QVERIFY(QString::fromLocal8Bit(program.readAllStandardError()).contains(option.mid(2)));
    }

private:
    // Made once in initTestCase and shared by every test function. It is removed together with the
    // test object.
    QTemporaryDir m_pages;
};

QTEST_MAIN(TestCommandLineX11)
#include "tst_CommandLine_x11.moc"
