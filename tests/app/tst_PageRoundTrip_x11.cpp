#include "ScriptedAlerts.h"
#include "Xdotool.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/MorphClock.h"
#include "model/OrbelProfile.h"
#include "views/SegmentedControl.h"

#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QStringList visibleWindows(const QProcess& app)
{
    return Xdotool::run({u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(app.processId()),
                         u"--name"_s, u"."_s})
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
    explicit Session(const QString& home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home);
        environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        m_app.setProcessEnvironment(environment);
        m_app.setProcessChannelMode(QProcess::ForwardedChannels);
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
        const QString geometry = Xdotool::run({u"getwindowgeometry"_s, u"--shell"_s, m_window});
        QSize size;
        for (const QString& line : geometry.split(QLatin1Char('\n'))) {
            if (line.startsWith(u"WIDTH="_s))
                size.setWidth(line.mid(6).toInt());
            if (line.startsWith(u"HEIGHT="_s))
                size.setHeight(line.mid(7).toInt());
        }
        m_layout = std::make_unique<LayoutReplica>(size);
        return size.isValid();
    }

    LayoutReplica& layout() { return *m_layout; }

    void activate() { Xdotool::run({u"windowactivate"_s, u"--sync"_s, m_window}); }

    void click(const QPoint& point, int count = 1)
    {
        Xdotool::run({u"mousemove"_s, u"--window"_s, m_window, QString::number(point.x()),
                      QString::number(point.y())});
        Xdotool::run({u"click"_s, u"--repeat"_s, QString::number(count), u"--delay"_s, u"80"_s, u"1"_s});
        QTest::qWait(300);
    }
    void key(const QString& keys)
    {
        Xdotool::run({u"key"_s, u"--clearmodifiers"_s, keys});
        QTest::qWait(300);
    }
    void type(const QString& text)
    {
        Xdotool::run({u"type"_s, u"--delay"_s, u"30"_s, text});
        QTest::qWait(200);
    }
    // Double-clicks the cell, replaces its text and commits it.
    void editCell(QTableView* table, int row, int column, const QString& text)
    {
        click(layout().cell(table, row, column), 2);
        key(u"ctrl+a"_s);
        type(text);
        key(u"Return"_s);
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
        key(u"alt+f"_s);
        key(mnemonic);
        if (!waitForWindows(2)) {
            keepScreen(u"no-panel"_s);
            return false;
        }
        QTest::qWait(500);
        key(u"ctrl+a"_s);
        type(path);
        key(u"Return"_s);
        return true;
    }

    // A picture of the whole screen among the test's artifacts, to see where a run went wrong.
    static void keepScreen(const QString& name)
    {
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + u"/artifacts"_s;
        QDir().mkpath(folder);
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u"/round-trip-"_s + name + u".png"_s);
    }

    bool quit()
    {
        activate();
        key(u"ctrl+q"_s);
        // The program may have ended while the key was still being typed.
        if (m_app.state() != QProcess::NotRunning && !m_app.waitForFinished(15000)) {
            keepScreen(u"still-running"_s);
            return false;
        }
        if (m_app.exitStatus() != QProcess::NormalExit || m_app.exitCode() != 0) {
            qWarning("the program ended with status %d, code %d", int(m_app.exitStatus()), m_app.exitCode());
            return false;
        }
        return true;
    }

private:
    QProcess m_app;
    QString m_window;
    std::unique_ptr<LayoutReplica> m_layout;
};

struct LinkFacts
{
    QString title;
    QString url;
    QString iconFilename;
    QImage icon;
};

QList<QPair<QString, QList<LinkFacts>>> factsOf(const OrbelProfile& profile)
{
    QList<QPair<QString, QList<LinkFacts>>> orbels;
    for (const auto& orbel : *profile.rizava()) {
        QList<LinkFacts> links;
        for (const auto& link : *orbel->links())
            links.append({link->title(), link->url(), link->iconFilename(), link->icon()});
        orbels.append({orbel->title(), links});
    }
    return orbels;
}

} // namespace

// A new user's first page: made through the window, saved, the program quit and started again, the page
// opened and saved once more: the second copy holds the very orbels, links and icons of the first.
class TestPageRoundTripX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPageMadeInTheWindowComesBackAfterARestart()
    {
        QTemporaryDir home;
        QTemporaryDir pages;
        QVERIFY(home.isValid() && pages.isValid());

        {
            Session first(home.path());
            QVERIFY(first.start());
            MainWindow& layout = first.layout().window;
            first.pressSegment(layout.orbelTableButtons, 0);
            first.editCell(layout.orbelTable, 0, 0, u"News"_s);
            first.click(first.layout().cell(layout.orbelTable, 0, 0));
            for (int n = 0; n < 3; ++n)
                first.pressSegment(layout.linkTableButtons, 0);
            first.editCell(layout.linkTable, 0, 0, u"Example"_s);
            first.editCell(layout.linkTable, 0, 1, u"https://example.org/"_s);
            first.editCell(layout.linkTable, 2, 0, u"Third"_s);
            first.click(first.layout().centreOf(layout.profileTitleTextField));
            first.key(u"ctrl+a"_s);
            first.type(u"Start"_s);

            QVERIFY(first.chooseInPanel(u"a"_s, pages.path() + u"/Home"_s));
            // The sheet that tells where the page is: its Close button is the default.
            QVERIFY(first.waitForWindows(2));
            first.key(u"Return"_s);
            QVERIFY(first.waitForWindows(1));
            QVERIFY(first.quit());
        }

        const auto saved = OrbelProfile::OrbelProfileWithContentsOfBaseFolder(pages.path(), u"Home.rizava"_s);
        QVERIFY2(saved, "the page folder was not written");
        QCOMPARE(saved->title(), u"Start"_s);
        const auto made = factsOf(*saved);
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.at(0).first, u"News"_s);
        QCOMPARE(made.at(0).second.size(), 3);
        QCOMPARE(made.at(0).second.at(0).title, u"Example"_s);
        QCOMPARE(made.at(0).second.at(0).url, u"https://example.org/"_s);
        QCOMPARE(made.at(0).second.at(2).title, u"Third"_s);
        QVERIFY(!made.at(0).second.at(0).icon.isNull());

        {
            Session second(home.path());
            QVERIFY(second.start());
            QVERIFY(second.chooseInPanel(u"o"_s, pages.path() + u"/Home.rizava"_s));
            QVERIFY(second.waitForWindows(1));
            // An edit that leaves the page as it was, so that Save As is offered.
            second.click(second.layout().centreOf(second.layout().window.profileTitleTextField));
            second.key(u"End"_s);
            second.type(u"x"_s);
            second.key(u"BackSpace"_s);
            QVERIFY(second.chooseInPanel(u"a"_s, pages.path() + u"/Copy"_s));
            QVERIFY(second.waitForWindows(2));
            second.key(u"Return"_s);
            QVERIFY(second.waitForWindows(1));
            QVERIFY(second.quit());
        }

        const auto copy = OrbelProfile::OrbelProfileWithContentsOfBaseFolder(pages.path(), u"Copy.rizava"_s);
        QVERIFY2(copy, "the reopened page was not saved again");
        QCOMPARE(copy->title(), u"Start"_s);
        const auto reopened = factsOf(*copy);
        QCOMPARE(reopened.size(), made.size());
        QCOMPARE(reopened.at(0).first, made.at(0).first);
        QCOMPARE(reopened.at(0).second.size(), made.at(0).second.size());
        for (int i = 0; i < made.at(0).second.size(); ++i) {
            const LinkFacts& before = made.at(0).second.at(i);
            const LinkFacts& after = reopened.at(0).second.at(i);
            QCOMPARE(after.title, before.title);
            QCOMPARE(after.url, before.url);
            QCOMPARE(after.iconFilename, before.iconFilename);
            QCOMPARE(after.icon.convertToFormat(QImage::Format_ARGB32),
                     before.icon.convertToFormat(QImage::Format_ARGB32));
        }
    }
};

QTEST_MAIN(TestPageRoundTripX11)
#include "tst_PageRoundTrip_x11.moc"
