#pragma once

#include "ScriptedAlerts.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/MorphClock.h"
#include "views/SegmentedControl.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

inline QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

inline QStringList visibleWindows(const QProcess& app)
{
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(app.processId()), QStringLiteral("--name"), QStringLiteral(".")})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The same window as the running program's, laid out at the same size but never shown: where its
// buttons and cells lie, so that the clicks land on them in the real program.
struct LayoutReplica
{
    ScriptedAlerts alerts;
    MorphClock clock;
    MainWindow window;
    MainWindowController controller{window, alerts, clock};

    explicit LayoutReplica(const QSize& size)
    {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        window.resize(size);
        QCoreApplication::processEvents();
    }

    QPoint centreOf(QWidget* widget) const { return widget->mapTo(&window, widget->rect().center()); }

    QPoint cell(QTableView* table, int row, int column) const
    {
        const int height = table->verticalHeader()->defaultSectionSize();
        const QHeaderView* columns = table->horizontalHeader();
        const QPoint inViewport(columns->sectionViewportPosition(column) + columns->sectionSize(column) / 2,
                                row * height + height / 2);
        return table->viewport()->mapTo(&window, inViewport);
    }
};

// The real program with a home folder of its own, driven through its window with the mouse and keyboard.
class Session
{
public:
    // extra: variables set on top of the test's own environment; workingDirectory: where the program
    // starts (empty: where the test runs).
    explicit Session(const QString& home, const QProcessEnvironment& extra = {},
                     const QString& workingDirectory = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(extra);
        m_app.setProcessEnvironment(environment);
        m_app.setProcessChannelMode(QProcess::ForwardedChannels);
        if (!workingDirectory.isEmpty())
            m_app.setWorkingDirectory(workingDirectory);
    }
    ~Session()
    {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.kill();
            m_app.waitForFinished(5000);
        }
    }

    bool start()
    {
        m_app.start(QStringLiteral(RIZAVA_APP_PATH), {});
        if (!m_app.waitForStarted())
            return false;
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            m_window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--pid"), QString::number(m_app.processId()),
                                QStringLiteral("--name"), QStringLiteral("^Rizava$")})
                           .section(QLatin1Char('\n'), 0, 0);
            if (!m_window.isEmpty())
                break;
            QTest::qWait(100);
        }
        if (m_window.isEmpty())
            return false;
        QTest::qWait(500);
        activate();
        const QString geometry =
            xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_window});
        QSize size;
        for (const QString& line : geometry.split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("WIDTH=")))
                size.setWidth(line.mid(6).toInt());
            if (line.startsWith(QStringLiteral("HEIGHT=")))
                size.setHeight(line.mid(7).toInt());
        }
        m_layout = std::make_unique<LayoutReplica>(size);
        return size.isValid();
    }

    LayoutReplica& layout() { return *m_layout; }

    // The title of the main window as the window manager shows it.
    QString windowName()
    {
        followMainWindow();
        return xdotool({QStringLiteral("getwindowname"), m_window});
    }

    void activate()
    {
        followMainWindow();
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    }
    // Gives the keyboard to the program's window that is not the main window (its alert or panel); its
    // title.
    QString activateDialog()
    {
        for (const QString& window : visibleWindows(m_app)) {
            if (window != m_window) {
                xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
                QTest::qWait(200);
                return xdotool({QStringLiteral("getwindowname"), window});
            }
        }
        return {};
    }

    void click(const QPoint& point, int count = 1)
    {
        followMainWindow();
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_window,
                 QString::number(point.x()), QString::number(point.y())});
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
                 QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
        QTest::qWait(300);
    }
    void key(const QString& keys)
    {
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
        QTest::qWait(300);
    }
    void type(const QString& text)
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
        QTest::qWait(200);
    }
    // Double-clicks the cell, replaces its text and commits it.
    void editCell(QTableView* table, int row, int column, const QString& text)
    {
        click(layout().cell(table, row, column), 2);
        key(QStringLiteral("ctrl+a"));
        type(text);
        key(QStringLiteral("Return"));
    }
    void pressSegment(SegmentedControl* control, int segment)
    {
        click(layout().centreOf(control->segment(segment)));
    }

    // Waits until the program shows count windows: the main window and its dialogs.
    bool waitForWindows(int count)
    {
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            if (visibleWindows(m_app).size() == count)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    // The File menu's command with that mnemonic, then its file dialog: the path typed into the name
    // field and taken.
    bool chooseInPanel(const QString& mnemonic, const QString& path)
    {
        activate();
        key(QStringLiteral("alt+f"));
        key(mnemonic);
        if (!waitForWindows(2)) {
            keepScreen(QStringLiteral("no-panel"));
            return false;
        }
        QTest::qWait(500);
        key(QStringLiteral("ctrl+a"));
        type(path);
        key(QStringLiteral("Return"));
        return true;
    }

    // A picture of the whole screen among the test's artifacts, to see where a run went wrong.
    static void keepScreen(const QString& name)
    {
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/artifacts");
        QDir().mkpath(folder);
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/round-trip-") + name +
                                                             QStringLiteral(".png"));
    }

    bool quit()
    {
        activate();
        key(QStringLiteral("ctrl+q"));
        // The program may have ended while the key was still being typed.
        if (m_app.state() != QProcess::NotRunning && !m_app.waitForFinished(15000)) {
            keepScreen(QStringLiteral("still-running"));
            return false;
        }
        if (m_app.exitStatus() != QProcess::NormalExit || m_app.exitCode() != 0) {
            qWarning("the program ended with status %d, code %d", int(m_app.exitStatus()), m_app.exitCode());
            return false;
        }
        return true;
    }

private:
    // The grabber's round trip may give the main window a new native window: when the one known is gone
    // and the program shows a single window, that is the main window.
    void followMainWindow()
    {
        const QStringList windows = visibleWindows(m_app);
        if (!windows.contains(m_window) && windows.size() == 1)
            m_window = windows.constFirst();
    }

    QProcess m_app;
    QString m_window;
    std::unique_ptr<LayoutReplica> m_layout;
};
