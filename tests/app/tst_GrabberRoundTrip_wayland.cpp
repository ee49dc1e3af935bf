#include "ImageDifference.h"
#include "PageFolderFixture.h"
#include "PatternWidget.h"
#include "PrivateBus.h"
#include "WindowUnderTest.h"
#include "app/GrabberRoundTrip.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/ScreenshotPortal.h"
#include "desktop/Sound.h"
#include "imaging/ImageOps.h"
#include "model/OrbelProfile.h"
#include "model/ProfileText.h"
#include "views/ApertureView.h"
#include "views/IconControlButton.h"
#include "views/IconGrabberView.h"
#include "views/OrbelListModel.h"

#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <cmath>
#include <csignal>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The output scripts/with-wayland gives sway.
constexpr QSize outputSize(1280, 1024);
constexpr ScreenPattern known(90, 0, 3);
constexpr int windowTimeout = 20000;

// The test's own windows go on taking the compositor's events meanwhile: input sent to them by another
// program reaches them only so.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 15000))
        return {};
    return process.readAllStandardOutput();
}

QString swaymsg(const QString& command)
{
    return QString::fromUtf8(run(u"swaymsg"_s, {command}));
}

// The screen as the compositor shows it.
QImage screen()
{
    return QImage::fromData(run(u"grim"_s, {u"-t"_s, u"png"_s, u"-"_s}), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

// Keys as a person presses them, on the window sway gives the keyboard to.
void wtype(const QStringList& arguments)
{
    // Each run brings a virtual keyboard of its own: the pause lets the window take it up (and its keymap)
    // before the first key.
    run(u"wtype"_s, QStringList{u"-s"_s, u"400"_s} + arguments);
}

// Every window sway manages, as its tree describes them.
QList<QJsonObject> swayWindows()
{
    QList<QJsonObject> windows;
    std::function<void(const QJsonObject&)> visit = [&](const QJsonObject& node) {
        if (node.contains(u"pid"_s) && node.value(u"pid"_s).toInt() > 0)
            windows.append(node);
        for (const QString& key : {u"nodes"_s, u"floating_nodes"_s})
            for (const QJsonValue child : node.value(key).toArray())
                visit(child.toObject());
    };
    visit(QJsonDocument::fromJson(run(u"swaymsg"_s, {u"-t"_s, u"get_tree"_s})).object());
    return windows;
}

// Where sway shows the content of the first window of process pid that is not the test's pattern; null
// when it shows none.
QRect windowOnScreen(qint64 pid)
{
    for (const QJsonObject& node : swayWindows()) {
        const QString name = node.value(u"name"_s).toString();
        if (node.value(u"pid"_s).toInteger() != pid || name == u"Pattern"_s)
            continue;
        const QJsonObject rect = node.value(u"rect"_s).toObject();
        const QJsonObject inner = node.value(u"window_rect"_s).toObject();
        return {rect.value(u"x"_s).toInt() + inner.value(u"x"_s).toInt(),
                rect.value(u"y"_s).toInt() + inner.value(u"y"_s).toInt(), inner.value(u"width"_s).toInt(),
                inner.value(u"height"_s).toInt()};
    }
    return {};
}

// The title sway shows for the program's main window (its first window); empty when it shows none.
QString windowName(qint64 pid)
{
    for (const QJsonObject& node : swayWindows())
        if (node.value(u"pid"_s).toInteger() == pid)
            return node.value(u"name"_s).toString();
    return {};
}

// The title of the window sway gives the keyboard to, when it is one of process pid's; empty otherwise.
// The first process of the session started under the name name (players may be links to one program);
// 0 when none runs.
qint64 processNamed(const QString& name)
{
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        QFile commandLine(u"/proc/%1/cmdline"_s.arg(entry));
        if (entry.toLongLong() <= 0 || !commandLine.open(QIODevice::ReadOnly))
            continue;
        const QString program = QFile::decodeName(commandLine.readAll().split('\0').value(0));
        if (QFileInfo(program).fileName() == name)
            return entry.toLongLong();
    }
    return 0;
}

// A sound player running in the session; 0 when none is.
qint64 soundPlayer()
{
    for (const QString& player : Sound::playersInOrder)
        if (const qint64 pid = processNamed(player))
            return pid;
    return 0;
}

QString focusedWindowName(qint64 pid)
{
    for (const QJsonObject& node : swayWindows())
        if (node.value(u"focused"_s).toBool() && node.value(u"pid"_s).toInteger() == pid)
            return node.value(u"name"_s).toString();
    return {};
}

} // namespace

// The application as a native Wayland client of a headless sway, its grabber seeing the screen through the
// real desktop portal: a window with a known picture fills the screen, the main window floats above it.
class TestGrabberRoundTripWayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void roundTripStoresThePixelsUnderTheAperture_data();
    void roundTripStoresThePixelsUnderTheAperture();
    void withoutAPortalTheUserIsTold();
    void theProgramEditsAndSavesAPage();
    void aStuckPortalIsGivenUpAndItsLatePictureRemoved();

public Q_SLOTS:
    // Every answer a portal gives this process, whatever request it ends.
    void takePortalAnswer(uint response, const QVariantMap& results)
    {
        if (response == 0)
            portalPictures.append(QUrl(results.value(u"uri"_s).toString()).toLocalFile());
    }

private:
    QStringList portalPictures;
    std::shared_ptr<Link> link(int row)
    {
        return f->controller->document().profile()->orbels()->at(0)->links()->at(row);
    }
    static QRect mainWindowOnScreen() { return windowOnScreen(QCoreApplication::applicationPid()); }

    PatternWidget pattern{known, Qt::FramelessWindowHint};
    QImage reference;
    std::unique_ptr<WindowUnderTest> f;
};

void TestGrabberRoundTripWayland::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"wayland"_s);
    // Floating windows keep the size they ask for and open in the middle of the output: the pattern
    // fills it, the main window lies above.
    swaymsg(u"for_window [shell=\"xdg_shell\"] floating enable"_s);
    pattern.setWindowTitle(u"Pattern"_s);
    pattern.resize(outputSize);
    pattern.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pattern, windowTimeout));
    QTRY_VERIFY_WITH_TIMEOUT(QTest::qWaitForWindowExposed(&pattern), windowTimeout);
    // The screen as the test knows it, with nothing of the application's above the pattern.
    QTRY_VERIFY_WITH_TIMEOUT(screen().pixel(outputSize.width() - 1, outputSize.height() - 1) ==
                                 known.at(outputSize.width() - 1, outputSize.height() - 1),
                             windowTimeout);
    reference = screen();
    const QString unlike = imageDifference(
        reference, known.image(QRect(QPoint(0, 0), outputSize)).convertToFormat(QImage::Format_RGB32));
    QVERIFY2(unlike.isEmpty(), qPrintable(unlike));
}

void TestGrabberRoundTripWayland::init()
{
    f = std::make_unique<WindowUnderTest>(nullptr, WindowUnderTest::Show::Later);
    auto orbel = std::make_shared<Orbel>();
    orbel->setTitle(u"News"_s);
    for (int n = 0; n < 2; ++n) {
        auto link = std::make_shared<Link>();
        link->setTitle(u"News"_s + QString::number(n));
        link->setIcon(PageFolderFixture::solidImage(90, QColor::fromHsv(90 * n, 255, 255).rgb()));
        orbel->links()->append(link);
    }
    f->controller->tables().orbelModel().insertOrbels(f->controller->tables().orbelModel().rowCount(),
                                                      {orbel});
    f->controller->document().setModified(false);
    f->window.resize(760, 520);
    f->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f->window, windowTimeout));
    f->window.orbelTable()->selectRow(0);
    f->window.linkTable()->selectRow(0);
}

void TestGrabberRoundTripWayland::cleanup()
{
    f.reset();
}

void TestGrabberRoundTripWayland::roundTripStoresThePixelsUnderTheAperture_data()
{
    QTest::addColumn<float>("sliderValue");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QPoint>("expectedMove");

    QTest::newRow("arrow keys") << 0.5f
                                << QStringList{u"-k"_s, u"Right"_s, u"-k"_s, u"Right"_s, u"-k"_s, u"Down"_s}
                                << QPoint(2, 1);
    QTest::newRow("shift arrows, odd size")
        << 0.3f << QStringList{u"-M"_s, u"shift"_s, u"-k"_s, u"Left"_s, u"-k"_s, u"Up"_s, u"-m"_s, u"shift"_s}
        << QPoint(-10, -10);
}

void TestGrabberRoundTripWayland::roundTripStoresThePixelsUnderTheAperture()
{
    QFETCH(float, sliderValue);
    QFETCH(QStringList, keys);
    QFETCH(QPoint, expectedMove);
    IconGrabberView* grabber = f->window.iconGrabber();
    grabber->apertureSizeSlider()->setValue(IconGrabberView::apertureSizeForSliderValue(sliderValue));
    const QImage before = link(0)->icon();

    QTest::mouseClick(f->window.currentLinkIconButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f->controller->grabberRoundTrip().isGrabbing(), windowTimeout);
    QVERIFY(f->alerts.asked.isEmpty());
    QVERIFY(QTest::qWaitForWindowExposed(&f->window, windowTimeout));
    // The portal's picture is the screen as it was, the application's own window out of it.
    ApertureView* aperture = grabber->apertureView();
    const QString unlike =
        imageDifference(aperture->stillPicture().convertToFormat(QImage::Format_RGB32), reference);
    QVERIFY2(unlike.isEmpty(), qPrintable(unlike));

    QRect onScreen;
    QTRY_VERIFY_WITH_TIMEOUT(!(onScreen = mainWindowOnScreen()).isNull(), windowTimeout);
    // Aimed with the keyboard: sway's headless session has no pointer device, so its own pointer reaches
    // no client.
    wtype(keys);
    const int s = aperture->apertureSize();
    const QRectF square = aperture->apertureSquare();
    const QPoint first(int(std::floor(square.x())), int(std::floor(square.y())));
    // The aperture starts over the middle of the screen's picture.
    const QPoint middle((outputSize.width() - aperture->width()) / 2,
                        (outputSize.height() - aperture->height()) / 2);
    const QRect area(middle + first + expectedMove, QSize(s, s));
    QTRY_COMPARE_WITH_TIMEOUT(aperture->stillPictureArea(), area, 5000);

    // On the screen, the aperture shows those very pixels at their own scale.
    QTest::qWait(300);
    const QImage shown = screen();
    const QPoint centreOnScreen =
        onScreen.topLeft() + aperture->mapTo(&f->window, first) + QPoint(s / 2, s / 2);
    for (const QPoint offset : {QPoint(0, 0), QPoint(-s / 4, s / 5), QPoint(s / 5, -s / 4), QPoint(1, 1)})
        QCOMPARE(QColor(shown.pixel(centreOnScreen + offset)),
                 QColor(reference.pixel(area.topLeft() + QPoint(s / 2, s / 2) + offset)));

    // Snap! with Space, OK with Enter, as a person presses them.
    wtype({u"-k"_s, u"space"_s});
    QTRY_VERIFY_WITH_TIMEOUT(grabber->apertureIsFull(), 5000);
    // The snap's sound plays through a player of its own, which the session's sound server, without a
    // session manager, would keep waiting for ever: it ends all the same, before the application does.
    QTRY_VERIFY_WITH_TIMEOUT(soundPlayer() > 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(soundPlayer(), 0, int(5 * Sound::playerLifetime.count()));
    wtype({u"-k"_s, u"Return"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!f->controller->grabberRoundTrip().isGrabbing(), windowTimeout);
    const QImage expected = reference.copy(area);
    QString unlikeCapture =
        imageDifference(grabber->currentIcon().convertToFormat(QImage::Format_RGB32), expected);
    QVERIFY2(unlikeCapture.isEmpty(), qPrintable(unlikeCapture));
    QVERIFY(link(0)->icon().cacheKey() != before.cacheKey());
    const QString unlikeIcon =
        imageDifference(link(0)->icon().convertToFormat(QImage::Format_RGB32),
                        ImageOps::polishLinkIcon(expected).convertToFormat(QImage::Format_RGB32));
    QVERIFY2(unlikeIcon.isEmpty(), qPrintable(unlikeIcon));
    QVERIFY(f->window.mainView()->isVisible());
}

void TestGrabberRoundTripWayland::withoutAPortalTheUserIsTold()
{
    PrivateBus bus;
    QVERIFY(!bus.address().isEmpty());
    ScreenshotPortal portal(QDBusConnection::connectToBus(bus.address(), u"portal-less"_s));
    f->controller->grabberRoundTrip().setScreenshotPortal(&portal);
    const QImage before = link(0)->icon();
    f->alerts.answers = {Alerts::Answer::FirstButton};

    QTest::mouseClick(f->window.currentLinkIconButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f->alerts.asked.size(), 1, windowTimeout);
    QCOMPARE(f->alerts.asked.first().title, GrabberRoundTrip::noPortalTitle);
    QCOMPARE(f->alerts.asked.first().informativeText, GrabberRoundTrip::noPortalText);
    // The window is back as it was, for the image the user may drop on the icon button instead.
    QVERIFY(QTest::qWaitForWindowExposed(&f->window, windowTimeout));
    QTRY_VERIFY_WITH_TIMEOUT(!mainWindowOnScreen().isNull(), windowTimeout);
    QVERIFY(f->window.mainView()->isVisible());
    QVERIFY(!f->controller->grabberRoundTrip().isGrabbing());
    QCOMPARE(link(0)->icon().cacheKey(), before.cacheKey());
}

void TestGrabberRoundTripWayland::aStuckPortalIsGivenUpAndItsLatePictureRemoved()
{
    // The portal's backend, which takes the picture, stops; the portal itself still takes requests.
    const qint64 backend = processNamed(u"xdg-desktop-portal-wlr"_s);
    QVERIFY(backend > 0);
    QVERIFY(QDBusConnection::sessionBus().connect(QString(), QString(), u"org.freedesktop.portal.Request"_s,
                                                  u"Response"_s, this,
                                                  SLOT(takePortalAnswer(uint, QVariantMap))));
    portalPictures.clear();
    ScreenshotPortal portal(QDBusConnection::sessionBus());
    portal.setDeadline(4000);
    GrabberRoundTrip& trip = f->controller->grabberRoundTrip();
    trip.setScreenshotPortal(&portal);
    const QImage before = link(0)->icon();
    f->alerts.answers = {Alerts::Answer::FirstButton};
    QCOMPARE(::kill(pid_t(backend), SIGSTOP), 0);
    const auto resume = qScopeGuard([backend] { ::kill(pid_t(backend), SIGCONT); });

    QTest::mouseClick(f->window.currentLinkIconButton(), Qt::LeftButton);
    // While the window is out of the picture, the notice says what Rizava waits for, on the screen.
    QTRY_VERIFY_WITH_TIMEOUT(trip.waitingNotice() != nullptr && trip.waitingNotice()->isVisible(),
                             windowTimeout);
    QVERIFY(!f->window.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!mainWindowOnScreen().isNull(), windowTimeout);
    QVERIFY(f->alerts.asked.isEmpty());

    // Given up at the deadline, the user is told, and the window is back.
    QTRY_COMPARE_WITH_TIMEOUT(f->alerts.asked.size(), 1, windowTimeout);
    QCOMPARE(f->alerts.asked.first().title, GrabberRoundTrip::noPictureTitle);
    QCOMPARE(f->alerts.asked.first().informativeText, GrabberRoundTrip::noPictureText);
    QVERIFY(!trip.waitingNotice()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&f->window, windowTimeout));
    QVERIFY(!trip.isWaitingForPicture());
    QVERIFY(!trip.isGrabbing());

    // The backend goes on and delivers: the picture it wrote is removed, and opens nothing.
    QVERIFY(portalPictures.isEmpty());
    QCOMPARE(::kill(pid_t(backend), SIGCONT), 0);
    QTRY_COMPARE_WITH_TIMEOUT(portalPictures.size(), 1, windowTimeout);
    QVERIFY(!portalPictures.first().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(portalPictures.first()), windowTimeout);
    QVERIFY(!trip.isGrabbing());
    QCOMPARE(f->alerts.asked.size(), 1);
    QCOMPARE(link(0)->icon().cacheKey(), before.cacheKey());
}

void TestGrabberRoundTripWayland::theProgramEditsAndSavesAPage()
{
    QTemporaryDir programHome;
    QTemporaryDir pages;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, programHome.path());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(RIZAVA_APP_PATH), {});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!windowOnScreen(program.processId()).isNull(), windowTimeout);
    // A native client of the compositor, not one through an X server.
    bool native = false;
    for (const QJsonObject& node : swayWindows())
        if (node.value(u"pid"_s).toInteger() == program.processId())
            native = node.value(u"shell"_s).toString() == u"xdg_shell"_s;
    QVERIFY(native);

    // The page's title has the keyboard when the window opens. Typed at its end: a selection would go to
    // the compositor's primary selection, whose data Qt's Wayland platform never frees.
    wtype({u"-k"_s, u"End"_s, u" on Sway"_s});
    // The edit shows as the unsaved mark in the title.
    QTRY_VERIFY_WITH_TIMEOUT(windowName(program.processId()).contains(u'*'), 5000);
    // The program's windows by their titles: the main window, its alert, its save panel.
    const auto programWindows = [&program] {
        QStringList names;
        for (const QJsonObject& node : swayWindows())
            if (node.value(u"pid"_s).toInteger() == program.processId())
                names.append(node.value(u"name"_s).toString());
        return names;
    };
    // An empty page is saved only when the user insists.
    wtype({u"-M"_s, u"ctrl"_s, u"-k"_s, u"s"_s, u"-m"_s, u"ctrl"_s});
    QTRY_COMPARE_WITH_TIMEOUT(programWindows().size(), 2, windowTimeout);
    const QString alert = programWindows().last();
    wtype({u"-k"_s, u"Tab"_s, u"-k"_s, u"space"_s});
    // The save panel opens as a window of its own and keeps the keyboard: the main window, which sway
    // gives it back to as the alert goes, does not take it from the panel.
    QTRY_VERIFY_WITH_TIMEOUT(programWindows().size() == 2 && !programWindows().contains(alert),
                             windowTimeout);
    const QString panel = programWindows().last();
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindowName(program.processId()), panel, windowTimeout);
    const QString folder = pages.filePath(u"Sway"_s);
    // The proposed name is taken back key by key: selected, it would become the primary selection, whose
    // data Qt's Wayland platform still holds (through libwayland objects it never frees) as the program
    // ends, which the leak check of the sanitizer build then reports.
    QStringList eraseName{u"-k"_s, u"End"_s};
    for (int n = 0; n < 80; ++n)
        eraseName << u"-k"_s << u"BackSpace"_s;
    wtype(eraseName);
    wtype({folder});
    wtype({u"-k"_s, u"Return"_s});
    const QString profile = folder + u".rizava/rizava.xml"_s;
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(profile), windowTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(windowName(program.processId()), u"Sway \u2014 Rizava"_s, windowTimeout);
    QFile saved(profile);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(
        ProfileText::decode(saved.readAll()).value_or(QString()).contains(u"My Favorite Websites on Sway"_s));

    // The first save tells where the page is, in a panel of the window that Close dismisses; it has the
    // keyboard, and after it the main window.
    QTRY_VERIFY_WITH_TIMEOUT(programWindows().size() == 2, windowTimeout);
    const QString savedPanel = programWindows().last();
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindowName(program.processId()), savedPanel, windowTimeout);
    wtype({u"-k"_s, u"Return"_s});
    QTRY_COMPARE_WITH_TIMEOUT(programWindows().size(), 1, windowTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindowName(program.processId()), windowName(program.processId()),
                              windowTimeout);
    wtype({u"-M"_s, u"ctrl"_s, u"-k"_s, u"q"_s, u"-m"_s, u"ctrl"_s});
    // Bounded generously (a sanitizer build on a loaded machine ends slowly); when it does not end, the
    // windows it still shows say where it stands.
    const bool ended =
        QTest::qWaitFor([&program] { return program.state() == QProcess::NotRunning; }, windowTimeout * 3);
    if (!ended)
        for (const QJsonObject& node : swayWindows())
            qWarning().noquote() << "still shown:" << node.value(u"name"_s).toString()
                                 << (node.value(u"focused"_s).toBool() ? "(focused)" : "");
    QVERIFY(ended);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_MAIN(TestGrabberRoundTripWayland)
#include "tst_GrabberRoundTrip_wayland.moc"
