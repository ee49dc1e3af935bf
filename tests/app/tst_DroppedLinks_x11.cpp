#include "LoopbackHttpServer.h"
#include "PrivateXServerMain.h"
#include "ScriptedAlerts.h"
#include "WebIconFixtures.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"
#include "model/OrbelProfile.h"
#include "views/IconControlButton.h"
#include "views/OrbelListModel.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString dragSourceOption = u"--drag-source"_s;

// Another program's window that drags what it was started for, and prints the action the drop ended with
// (as a number). A link is offered as Firefox offers it: the address with its title in UTF-16, the list of
// URIs and plain text. A file is offered as a file manager offers it, with moving as the action proposed.
class DragSource : public QWidget
{
public:
    DragSource(const QString& kind, const QString& address) : m_kind(kind), m_address(address) {}

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressedAt = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) || m_dragging ||
            (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        auto* data = new QMimeData;
        auto* drag = new QDrag(this);
        Qt::DropAction action = Qt::IgnoreAction;
        if (m_kind == u"file"_s) {
            data->setData(u"text/uri-list"_s, QUrl::fromLocalFile(m_address).toEncoded() + "\r\n");
            drag->setMimeData(data);
            action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        } else {
            const QString withTitle = m_address + u"\nToday's news"_s;
            data->setData(u"text/x-moz-url"_s,
                          QByteArray(reinterpret_cast<const char*>(withTitle.utf16()), withTitle.size() * 2));
            data->setData(u"text/uri-list"_s, m_address.toUtf8() + "\r\n");
            data->setData(u"text/plain"_s, m_address.toUtf8());
            drag->setMimeData(data);
            action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        }
        // Like a browser, the program lives on: the target reads the dropped data after the drag ended here.
        std::printf("%d\n", int(action));
        std::fflush(stdout);
    }

private:
    QString m_kind;
    QString m_address;
    QPoint m_pressedAt;
    bool m_dragging = false;
};

int runDragSource(int argc, char** argv)
{
    QApplication app(argc, argv);
    DragSource source(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
    source.setGeometry(800, 100, 200, 200);
    source.show();
    if (!QTest::qWaitForWindowExposed(&source))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}

// Presses the pointer on the drag source's window, drags to target (global) and lets go there.
void dragFromSourceTo(QProcess& pointer, QPoint target)
{
    const auto at = [](QPoint point) {
        return QStringList{u"mousemove"_s, QString::number(point.x()), QString::number(point.y())};
    };
    const QStringList pause{u"sleep"_s, u"0.3"_s};
    pointer.start(u"xdotool"_s, at({900, 200}) + QStringList{u"mousedown"_s, u"1"_s} + pause +
                                    at({880, 210}) + pause + at({860, 220}) + pause + at(target) + pause +
                                    at(target + QPoint(4, 4)) + pause + QStringList{u"mouseup"_s, u"1"_s});
}

} // namespace

// A link dragged out of another program onto the link table, through the X server's own drag and drop
// protocol: the drop arrives as the platform delivers it, in the formats Qt makes of what the source
// offers.
class TestDroppedLinksX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkDraggedFromAnotherProgram()
    {
        LoopbackHttpServer site;
        if (!site.listenOnWebPort())
            QSKIP("cannot listen on port 80 of a loopback address");
        site.serve("/favicon.ico", CannedResponse::content(
                                       WebIconFixtures::ico({16, 32}, {Qt::red, Qt::blue}), "image/x-icon"));
        QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toLocal8Bit());
        ScriptedAlerts alerts;
        MorphClock clock;
        MainWindow window;
        MainWindowController controller(window, alerts, clock);
        auto orbel = std::make_shared<Orbel>();
        controller.tables().orbelModel().insertOrbels(0, {orbel});
        controller.document().setModified(false);
        window.orbelTable()->selectRow(0);
        window.setGeometry(0, 0, 760, 520);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QString address = u"http://%1/news/today.html"_s.arg(site.address().toString());
        QProcess source;
        source.start(QCoreApplication::applicationFilePath(), {dragSourceOption, u"link"_s, address});
        QVERIFY(source.waitForReadyRead(20000));
        QCOMPARE(source.readLine().trimmed(), "ready");

        QProcess pointer;
        dragFromSourceTo(pointer, window.linkTable()->viewport()->mapToGlobal(
                                      window.linkTable()->viewport()->rect().center()));
        QVERIFY2(pointer.waitForStarted(), "xdotool is needed");

        QTRY_COMPARE_WITH_TIMEOUT(orbel->links()->size(), 1, 20000);
        const Link& link = *orbel->links()->at(0);
        QCOMPARE(link.url(), address);
        // The 32-pixel favicon as a tile, each of its pixels a 2 × 2 block in the middle.
        QCOMPARE(link.icon().size(), QSize(92, 92));
        QCOMPARE(link.icon().pixelColor(46, 46), QColor(Qt::blue));
        QVERIFY(controller.document().profile()->isModified());
        // The source is told the address was copied: nothing of it is to be deleted.
        QTRY_VERIFY(source.canReadLine());
        QCOMPARE(source.readLine().trimmed(), QByteArray::number(int(Qt::CopyAction)));
        QTRY_COMPARE(pointer.state(), QProcess::NotRunning);
        QCOMPARE(pointer.exitCode(), 0);
        source.terminate();
        QVERIFY(source.waitForFinished(20000));
    }

    // A file manager proposes moving a file it drags. The icon button only reads the file, so it answers
    // that the file was copied: a source told "moved" would delete the user's file.
    void imageFileDraggedOntoTheIconButtonIsCopied()
    {
        QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toLocal8Bit());
        const QString file = home.filePath(u"logo.png"_s);
        QImage logo(40, 40, QImage::Format_RGB32);
        logo.fill(Qt::green);
        QVERIFY(logo.save(file));
        ScriptedAlerts alerts;
        MorphClock clock;
        MainWindow window;
        MainWindowController controller(window, alerts, clock);
        auto orbel = std::make_shared<Orbel>();
        orbel->links()->append(std::make_shared<Link>());
        controller.tables().orbelModel().insertOrbels(0, {orbel});
        controller.document().setModified(false);
        window.orbelTable()->selectRow(0);
        window.linkTable()->selectRow(0);
        window.setGeometry(0, 0, 760, 520);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QProcess source;
        source.start(QCoreApplication::applicationFilePath(), {dragSourceOption, u"file"_s, file});
        QVERIFY(source.waitForReadyRead(20000));
        QCOMPARE(source.readLine().trimmed(), "ready");
        QWidget* button = window.currentLinkIconButton();
        QProcess pointer;
        dragFromSourceTo(pointer, button->mapToGlobal(button->rect().center()));
        QVERIFY2(pointer.waitForStarted(), "xdotool is needed");

        QTRY_COMPARE_WITH_TIMEOUT(orbel->links()->at(0)->icon().pixelColor(40, 40), QColor(Qt::green), 20000);
        QVERIFY(controller.document().profile()->isModified());
        QTRY_VERIFY(source.canReadLine());
        QCOMPARE(source.readLine().trimmed(), QByteArray::number(int(Qt::CopyAction)));
        QVERIFY(QFileInfo::exists(file));
        QTRY_COMPARE(pointer.state(), QProcess::NotRunning);
        source.terminate();
        QVERIFY(source.waitForFinished(20000));
    }
};

// The drag runs through the pointer of a display of this test's own, where nothing else moves it.
int main(int argc, char** argv)
{
    if (argc > 3 && QString::fromUtf8(argv[1]) == dragSourceOption)
        return runDragSource(argc, argv);
    return PrivateXServerMain::run<TestDroppedLinksX11>(argc, argv, u"1280x1024"_s,
                                                        PrivateXServerMain::Managers::None);
}
#include "tst_DroppedLinks_x11.moc"
