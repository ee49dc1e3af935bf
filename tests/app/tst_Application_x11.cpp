/*
 * Launches the built program as a real process on the X server and checks that it starts, shows a
 * window and quits from Ctrl+Q with exit code 0. HOME and XDG_DATA_HOME point into a temporary
 * folder, so the run is kept apart from the user's own files. xdotool finds the window by the
 * program's process id and an exact title, then activates it and sends the keystroke. A screenshot
 * of the window is checked for size and content and saved under the build folder's artifacts
 * directory.
 */
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Waits up to 10 s and returns the trimmed standard output, which is empty if xdotool fails, times
// out or finds nothing.
QString runXdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, arguments);
    xdotool.waitForFinished(10000);
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
}

// Samples every fourth pixel in both directions; a 400×300 shot gives 100×75 = 7500 samples.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

} // namespace

// The real program on the X server: it starts, shows its window, and quits cleanly from its Quit command.
class TestApplicationX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsShowsItsWindowAndQuits()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home.path());
        environment.insert(u"XDG_DATA_HOME"_s, home.path() + u"/data"_s);
        // Removed so that an inherited platform such as offscreen cannot keep the program off the
        // X server.
        environment.remove(u"QT_QPA_PLATFORM"_s);
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(RIZAVA_APP_PATH), {});
        QVERIFY(app.waitForStarted());

        QString window;
        // The assignment inside the condition keeps the first matching window id for the grab and
        // the key presses; polling goes on for up to 15 s.
        QTRY_VERIFY_WITH_TIMEOUT(
            !(window = runXdotool({u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                   QString::number(app.processId()), u"--name"_s, u"^Rizava$"_s})
                           .section(QLatin1Char('\n'), 0, 0))
                 .isEmpty(),
            15000);
        // Gives the window time to paint before it is grabbed.
        QTest::qWait(500);
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window.toULongLong()).toImage();
        QVERIFY(shot.width() > 300 && shot.height() > 200);
        // A blank or single-colour window gives very few colours and fails here.
        QVERIFY2(distinctColours(shot) > 3, "the window shows nothing");
        const QString artifacts = QStringLiteral(QT_TESTCASE_BUILDDIR) + u"/artifacts"_s;
        QVERIFY(QDir().mkpath(artifacts));
        QVERIFY(shot.save(artifacts + u"/rizava-main-window.png"_s));
        QVERIFY(QFileInfo(home.path() + u"/Documents/Rizava"_s).isDir());

        // With --sync, xdotool waits until the window is active, so Ctrl+Q reaches the program.
        runXdotool({u"windowactivate"_s, u"--sync"_s, window});
        runXdotool({u"key"_s, u"--clearmodifiers"_s, u"ctrl+q"_s});
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }
};

QTEST_MAIN(TestApplicationX11)
#include "tst_Application_x11.moc"
