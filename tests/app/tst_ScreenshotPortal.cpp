/*
 * Each test gets its own D-Bus daemon, a FakeScreenshotPortal on a connection of its own whose way
 * of answering the test chooses, and a fresh picture file that the fake's answer names.
 * ScreenshotPortal clients, each on a further connection, ask through ask() or directly and report
 * one Outcome with an image on their finished signal. The data-driven tests map the fake's
 * behaviour, response code and uri to an Outcome, and check that the picture file is removed once
 * read or, when it is no plain file, left as it was. Session puts the real window and controller
 * over the client, so the grabber's round trip is followed from the icon button to the new icon,
 * through alerts, the waiting notice and late answers.
 */
#include "PageFolderFixture.h"
#include "PrivateBus.h"
#include "WindowUnderTest.h"
#include "app/GrabberRoundTrip.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/ScreenshotPortal.h"
#include "imaging/ImageOps.h"
#include "model/OrbelProfile.h"
#include "views/ApertureView.h"
#include "views/IconControlButton.h"
#include "views/IconGrabberView.h"
#include "views/OrbelListModel.h"
#include "views/SoundButton.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// What a Placement gives back: it receives the path of the picture written in init and may
// rewrite, move, link or replace it.
struct PlacedFile
{
    // The path the portal's answer names.
    QString named;
    // The file that must stay as it was; empty when the picture is to be removed.
    QString kept;
};
using Placement = std::function<PlacedFile(const QString& picture)>;

// Answers Screenshot calls as the desktop's portal does, in the way a test chooses.
class FakeScreenshotPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    enum class Behaviour
    {
        // The Response signal before the call's reply, as a fast portal may send it.
        AnswerBeforeReply,
        // The Response signal 100 ms after the call has returned its path.
        AnswerLater,
        // A path is returned, but no signal follows unless the test calls answer itself.
        NeverAnswer,
        // An AccessDenied error reply and no request path.
        DenyCall
    };

    explicit FakeScreenshotPortal(const QDBusConnection& bus) : m_bus(bus) {}

    // Takes the portal's service name and exports the public slots at its object path, Screenshot
    // being the only one; a test that skips this leaves the client nothing to reach.
    bool registerOnBus()
    {
        return m_bus.registerService(ScreenshotPortal::serviceName) &&
               m_bus.registerObject(ScreenshotPortal::objectPath, this, QDBusConnection::ExportAllSlots);
    }

    // Set by the test before asking: a response of 0 is success in the rows below, 1 and 2 are
    // refusals, and results carries the uri.
    Behaviour behaviour = Behaviour::AnswerLater;
    uint response = 0;
    QVariantMap results;
    // optionsAsked grows with every call, denied ones too; requestPaths grows only with calls that
    // were given a path.
    QList<QVariantMap> optionsAsked;
    QStringList requestPaths;

public Q_SLOTS:
    QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options)
    {
        Q_UNUSED(parentWindow);
        optionsAsked.append(options);
        if (behaviour == Behaviour::DenyCall) {
            sendErrorReply(QDBusError::AccessDenied, u"not for you"_s);
            // Ignored: the error reply is what the caller gets.
            return {};
        }
        // The request path is built from the caller's unique name without its leading colon, dots
        // made underscores, then the handle_token: a caller named :1.7 with token t gets
        // objectPath/request/1_7/t.
        QString sender = message().service().mid(1);
        sender.replace(u'.', u'_');
        const QString path = ScreenshotPortal::objectPath + u"/request/"_s + sender + u'/' +
                             options.value(u"handle_token"_s).toString();
        requestPaths.append(path);
        // Sent from inside the slot, the signal leaves before the method reply, which goes out
        // only when the slot returns; AnswerLater sends it from a timer once the reply has gone.
        if (behaviour == Behaviour::AnswerBeforeReply)
            answer(path);
        else if (behaviour == Behaviour::AnswerLater)
            QTimer::singleShot(100, this, [this, path] { answer(path); });
        return QDBusObjectPath(path);
    }

public:
    // Answers on the request object at path with the response and results set, now.
    void answer(const QString& path)
    {
        // A Response signal with a uint code and an a{sv} map on the request object; it can be
        // sent at any time, also to a request its client has already given up.
        QDBusMessage signal =
            QDBusMessage::createSignal(path, u"org.freedesktop.portal.Request"_s, u"Response"_s);
        signal << response << results;
        m_bus.send(signal);
    }

    QDBusConnection m_bus;
};

// A picture of the whole screen whose every pixel differs from its neighbours.
QImage screenPicture(const QSize& size)
{
    // Red and green are x and y modulo 256 and blue counts the 256-pixel blocks, so (300, 10) is
    // (44, 10, 16); in 640 × 480 no two pixels match, and an area off by one pixel shows in a
    // comparison.
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256) * 64));
    return picture;
}

// A connection of its own to the test's bus, named name in this process.
QDBusConnection busConnection(const PrivateBus& bus, const QString& name)
{
    // Qt returns the existing connection for a name already used, so every caller passes a new
    // name and each connection has its own unique name on the bus.
    return QDBusConnection::connectToBus(bus.address(), name);
}

} // namespace

// Lets a Placement travel in a test data column.
Q_DECLARE_METATYPE(Placement)

// The screenshot portal's client against a portal of the test's own on a private bus, and the grabber's
// round trip through it on the offscreen platform: the still picture aimed over, and every way the portal
// can fail told to the user.
class TestScreenshotPortal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void outcomes_data();
    void outcomes();
    void withoutABusThereIsNoPortal();
    void aRequestUnderWayIsNotRepeated();
    void thePictureFileIsRemovedOnceRead_data();
    void thePictureFileIsRemovedOnceRead();
    void roundTripAimsOverTheStillPicture_data();
    void roundTripAimsOverTheStillPicture();
    void failuresAreToldAndTheWindowComesBack_data();
    void failuresAreToldAndTheWindowComesBack();
    void aLatePictureIsRemovedUnseen_data();
    void aLatePictureIsRemovedUnseen();
    void aSlowPortalBringsANoticeWithCancel();
    void aPictureTakenWhileTheNoticeShowedIsTakenAgain();

private:
    // Asks once and waits for the single answer.
    QList<QVariant> ask(ScreenshotPortal& portal);

    // The bus and the fake are made anew in init and dropped in cleanup; files lasts for the whole
    // run and holds one picture per test.
    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<FakeScreenshotPortal> fake;
    QTemporaryDir files;
    QString picturePath;
    QImage picture;
    // Only grows, so no connection name is used twice in the run, not even across tests.
    int connections = 0;
};

void TestScreenshotPortal::initTestCase()
{
    QCoreApplication::setApplicationName(u"Rizava"_s);
    // QSignalSpy can record the Outcome argument of finished only once that type is registered.
    qRegisterMetaType<ScreenshotPortal::Outcome>();
    // Made once; init saves it to a new file for each test.
    picture = screenPicture(QSize(640, 480));
}

void TestScreenshotPortal::init()
{
    bus = std::make_unique<PrivateBus>();
    QVERIFY2(!bus->address().isEmpty(), "dbus-daemon did not start");
    fake = std::make_unique<FakeScreenshotPortal>(busConnection(*bus, u"portal%1"_s.arg(++connections)));
    // A file of its own for every request: the client removes the portal's picture once read.
    picturePath = files.filePath(u"screen%1.png"_s.arg(connections));
    QVERIFY(picture.save(picturePath));
    // By default the answer names this test's picture as a file URL; rows and tests may replace
    // it.
    fake->results = {{u"uri"_s, QUrl::fromLocalFile(picturePath).toString()}};
}

void TestScreenshotPortal::cleanup()
{
    // Reverse of init: the fake and its connection go before the daemon.
    fake.reset();
    bus.reset();
}

QList<QVariant> TestScreenshotPortal::ask(ScreenshotPortal& portal)
{
    QSignalSpy finished(&portal, &ScreenshotPortal::finished);
    portal.requestScreenshot();
    // Empty when nothing comes within ten seconds, or when more than one finished signal has
    // arrived by 400 ms after the first.
    if (!finished.wait(10000))
        return {};
    // No second answer follows the first.
    QTest::qWait(400);
    return finished.size() == 1 ? finished.takeFirst() : QList<QVariant>();
}

void TestScreenshotPortal::outcomes_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<FakeScreenshotPortal::Behaviour>("behaviour");
    QTest::addColumn<uint>("response");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<ScreenshotPortal::Outcome>("expected");

    using B = FakeScreenshotPortal::Behaviour;
    using O = ScreenshotPortal::Outcome;
    const QString missing = QUrl::fromLocalFile(u"/nonexistent/screen.png"_s).toString();
    // An empty uri keeps the one init wrote; responses 1 and 2 both end Refused, as does a denied
    // call, while a uri to a missing file or one that is not a file URL ends Failed.
    QTest::newRow("picture, answered later") << true << B::AnswerLater << 0u << QString() << O::Taken;
    QTest::newRow("picture, answered before the reply")
        << true << B::AnswerBeforeReply << 0u << QString() << O::Taken;
    QTest::newRow("user cancelled") << true << B::AnswerLater << 1u << QString() << O::Refused;
    QTest::newRow("denied by the desktop") << true << B::AnswerLater << 2u << QString() << O::Refused;
    QTest::newRow("call denied") << true << B::DenyCall << 0u << QString() << O::Refused;
    QTest::newRow("picture file missing") << true << B::AnswerLater << 0u << missing << O::Failed;
    QTest::newRow("picture not a file")
        << true << B::AnswerLater << 0u << u"https://example.invalid/s.png"_s << O::Failed;
    QTest::newRow("no answer") << true << B::NeverAnswer << 0u << QString() << O::NoAnswer;
    QTest::newRow("no portal on the bus") << false << B::AnswerLater << 0u << QString() << O::NoPortal;
}

void TestScreenshotPortal::outcomes()
{
    QFETCH(bool, registered);
    QFETCH(FakeScreenshotPortal::Behaviour, behaviour);
    QFETCH(uint, response);
    QFETCH(QString, uri);
    QFETCH(ScreenshotPortal::Outcome, expected);
    if (registered)
        QVERIFY(fake->registerOnBus());
    fake->behaviour = behaviour;
    fake->response = response;
    if (!uri.isEmpty())
        fake->results[u"uri"_s] = uri;
    ScreenshotPortal portal(busConnection(*bus, u"client%1"_s.arg(++connections)));
    // Short enough for the no-answer row to end well within ask's ten seconds.
    portal.setDeadline(2000);

    const QList<QVariant> answer = ask(portal);
    QCOMPARE(answer.size(), 2);
    QCOMPARE(answer.at(0).value<ScreenshotPortal::Outcome>(), expected);
    const QImage received = answer.at(1).value<QImage>();
    // Only a Taken outcome carries an image.
    QCOMPARE(received.isNull(), expected != ScreenshotPortal::Outcome::Taken);
    // Compared as RGB32, the picture having gone through a PNG file on its way.
    if (expected == ScreenshotPortal::Outcome::Taken)
        QCOMPARE(received.convertToFormat(QImage::Format_RGB32),
                 picture.convertToFormat(QImage::Format_RGB32));
    QVERIFY(!portal.isBusy());
    // Even a denied call was made exactly once.
    if (registered) {
        // Asked without a dialog of the portal's own, on a request object named by the token it was given.
        QCOMPARE(fake->optionsAsked.size(), 1);
        QCOMPARE(fake->optionsAsked.first().value(u"interactive"_s), QVariant(false));
        const QString token = fake->optionsAsked.first().value(u"handle_token"_s).toString();
        QVERIFY(!token.isEmpty());
        // A denied call got no path, so there is nothing to match the token against.
        if (!fake->requestPaths.isEmpty())
            QVERIFY(fake->requestPaths.first().endsWith(u'/' + token));
    }
}

void TestScreenshotPortal::thePictureFileIsRemovedOnceRead_data()
{
    // Changes the picture file the portal wrote at the path given, and says which path the portal's
    // answer names and which file must be left as it is (none when the picture goes).
    QTest::addColumn<Placement>("place");
    QTest::addColumn<ScreenshotPortal::Outcome>("expected");

    // The untouched picture: read, then removed, so nothing is kept.
    QTest::newRow("a picture") << Placement([](const QString& picture) {
        return PlacedFile{picture, QString()};
    }) << ScreenshotPortal::Outcome::Taken;
    // Overwritten with text, so decoding fails and the file must stay.
    QTest::newRow("not a picture") << Placement([](const QString& picture) {
        QFile file(picture);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("no image here");
        return PlacedFile{picture, picture};
    }) << ScreenshotPortal::Outcome::Failed;
    QTest::newRow("a picture of no sane size") << Placement([](const QString& picture) {
        // A PNG header claiming 60000 × 60000 pixels.
        QFile file(picture);
        file.open(QIODevice::ReadWrite);
        QByteArray bytes = file.readAll();
        // In a PNG the header chunk's width and height start at bytes 16 and 20; the bytes are
        // written back over themselves, so the file keeps its size for the check that follows.
        qToBigEndian<quint32>(60000, bytes.data() + 16);
        qToBigEndian<quint32>(60000, bytes.data() + 20);
        file.seek(0);
        file.write(bytes);
        return PlacedFile{picture, picture};
    }) << ScreenshotPortal::Outcome::Failed;
    QTest::newRow("a link to a picture") << Placement([](const QString& picture) {
        // The answer names a link to the picture; the outcome is Failed, and the picture it points
        // to is left as it was.
        const QString link = picture + u".link.png"_s;
        QFile::link(picture, link);
        return PlacedFile{link, picture};
    }) << ScreenshotPortal::Outcome::Failed;
    QTest::newRow("a picture in a linked folder") << Placement([](const QString& picture) {
        const QFileInfo info(picture);
        const QString real = info.absolutePath() + u"/real-"_s + info.fileName();
        // The picture moves into a real folder, and the answer names it through a link to that
        // folder.
        QDir().mkdir(real);
        QFile::rename(picture, real + u"/screen.png"_s);
        QFile::link(real, picture + u".folder"_s);
        return PlacedFile{picture + u".folder/screen.png"_s, real + u"/screen.png"_s};
    }) << ScreenshotPortal::Outcome::Failed;
    QTest::newRow("a pipe") << Placement([](const QString& picture) {
        // Opened the ordinary way, a pipe nobody writes to holds the reader until the writer comes.
        QFile::remove(picture);
        // A fifo at the picture's own path; the row passes only if the client ends with Failed
        // within ask's ten seconds instead of waiting on it.
        mkfifo(QFile::encodeName(picture).constData(), 0600);
        return PlacedFile{picture, picture};
    }) << ScreenshotPortal::Outcome::Failed;
}

void TestScreenshotPortal::thePictureFileIsRemovedOnceRead()
{
    QFETCH(Placement, place);
    QFETCH(ScreenshotPortal::Outcome, expected);
    // Placed before the answer is set, since the uri comes from what the placement returns.
    const PlacedFile placed = place(picturePath);
    fake->results = {{u"uri"_s, QUrl::fromLocalFile(placed.named).toString()}};
    QFileInfo kept(placed.kept);
    // Size taken before asking, to show afterwards that the kept file was not written to.
    const qint64 keptSize = kept.size();
    QVERIFY(fake->registerOnBus());
    ScreenshotPortal portal(busConnection(*bus, u"client%1"_s.arg(++connections)));

    const QList<QVariant> answer = ask(portal);
    QCOMPARE(answer.size(), 2);
    QCOMPARE(answer.at(0).value<ScreenshotPortal::Outcome>(), expected);
    if (placed.kept.isEmpty()) {
        QVERIFY(!QFileInfo::exists(placed.named));
    } else {
        // QFileInfo holds what it read before; refresh reads it again.
        kept.refresh();
        QVERIFY(kept.exists());
        QCOMPARE(kept.size(), keptSize);
        // exists() follows a link to its target, so a link is also accepted through isSymLink.
        QVERIFY(QFileInfo(placed.named).exists() || QFileInfo(placed.named).isSymLink());
    }
}

void TestScreenshotPortal::withoutABusThereIsNoPortal()
{
    // A connection by a name never connected, so no bus at all; finished still carries its two
    // values.
    ScreenshotPortal portal(QDBusConnection(u"never connected"_s));
    const QList<QVariant> answer = ask(portal);
    QCOMPARE(answer.size(), 2);
    QCOMPARE(answer.at(0).value<ScreenshotPortal::Outcome>(), ScreenshotPortal::Outcome::NoPortal);
}

void TestScreenshotPortal::aRequestUnderWayIsNotRepeated()
{
    QVERIFY(fake->registerOnBus());
    ScreenshotPortal portal(busConnection(*bus, u"client%1"_s.arg(++connections)));
    QSignalSpy finished(&portal, &ScreenshotPortal::finished);
    portal.requestScreenshot();
    // Busy at once, before any answer; the second request then neither calls the fake again nor
    // brings a second finished.
    QVERIFY(portal.isBusy());
    portal.requestScreenshot();
    QVERIFY(finished.wait(10000));
    QTest::qWait(400);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(fake->optionsAsked.size(), 1);
    // Done, it asks again when asked.
    portal.requestScreenshot();
    QVERIFY(finished.wait(10000));
    QCOMPARE(fake->optionsAsked.size(), 2);
}

namespace {

// The real window and controller on the offscreen platform in a session whose grabber aims over a
// portal's still picture; one orbel of three links, the first selected.
struct Session : WindowUnderTest
{
    explicit Session(ScreenshotPortal* portal) : WindowUnderTest(nullptr, Show::Later)
    {
        GrabberRoundTrip& trip = controller->grabberRoundTrip();
        // Were the portal's path not taken, capture would be "unavailable" here and the test would see
        // that alert instead.
        trip.setSessionChecks({[] { return false; }, [] { return false; }, [] { return true; }});
        trip.setScreenshotPortal(portal);
        // One orbel of three links with icons of hue 0, 60 and 120, so a test can tell by cacheKey
        // whether the icon of link 0 was replaced.
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(u"News"_s);
        for (int n = 0; n < 3; ++n) {
            auto link = std::make_shared<Link>();
            link->setTitle(u"News"_s + QString::number(n));
            link->setIcon(PageFolderFixture::solidImage(90, QColor::fromHsv(60 * n, 255, 255).rgb()));
            orbel->links()->append(link);
        }
        controller->tables().orbelModel().insertOrbels(controller->tables().orbelModel().rowCount(), {orbel});
        controller->document().setModified(false);
        // Shown at a fixed size first: the cells clicked next need a laid-out table.
        window.setGeometry(100, 120, 760, 520);
        window.show();
        // Clicking the orbel and then the first link selects link 0, the link the icon button acts
        // on and link(0) reads back.
        const QRect orbelCell = window.orbelTable()->visualRect(window.orbelTable()->model()->index(0, 0));
        QTest::mouseClick(window.orbelTable()->viewport(), Qt::LeftButton, {}, orbelCell.center());
        const QRect linkCell = window.linkTable()->visualRect(window.linkTable()->model()->index(0, 0));
        QTest::mouseClick(window.linkTable()->viewport(), Qt::LeftButton, {}, linkCell.center());
    }

    // Reads the document's profile, not the table, so it shows what the grabber stored.
    std::shared_ptr<Link> link(int row)
    {
        return controller->document().profile()->orbels()->at(0)->links()->at(row);
    }
    IconGrabberView* grabber() { return window.iconGrabber(); }
    void pressIconButton() { QTest::mouseClick(window.currentLinkIconButton(), Qt::LeftButton); }
};

} // namespace

void TestScreenshotPortal::roundTripAimsOverTheStillPicture_data()
{
    // Each key may carry modifiers OR-ed into it; drag is in pixels on the view, expectedMove in
    // pixels of the picture.
    QTest::addColumn<float>("sliderValue");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<QPoint>("expectedMove");

    const QList<int> none;
    QTest::newRow("middle, even size") << 0.5f << none << QPoint() << QPoint();
    QTest::newRow("odd size") << 0.3f << none << QPoint() << QPoint();
    // Right, right, down, left, one pixel each: (1, 1).
    QTest::newRow("arrow keys") << 0.5f
                                << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left}
                                << QPoint() << QPoint(1, 1);
    // With Shift a step is ten pixels: (0, -10).
    QTest::newRow("shift arrows") << 0.5f << QList<int>{int(Qt::Key_Up) | int(Qt::ShiftModifier)} << QPoint()
                                  << QPoint(0, -10);
    // The picture follows the pointer: what lay up and to the left comes under the aperture.
    QTest::newRow("dragged") << 0.5f << none << QPoint(37, 21) << QPoint(-37, -21);
    // Never beyond the picture's edge: the aperture keeps whole pixels of it.
    QTest::newRow("held at the edge")
        << 0.5f << none << QPoint(-900, 700) << QPoint(640 - 180, -(480 - 180)) / 2;
    QTest::newRow("largest aperture") << 1.0f << none << QPoint() << QPoint();
}

void TestScreenshotPortal::roundTripAimsOverTheStillPicture()
{
    QFETCH(float, sliderValue);
    QFETCH(QList<int>, keys);
    QFETCH(QPoint, drag);
    QFETCH(QPoint, expectedMove);
    QVERIFY(fake->registerOnBus());
    ScreenshotPortal portal(busConnection(*bus, u"client%1"_s.arg(++connections)));
    Session session(&portal);
    const QImage before = session.link(0)->icon();
    IconGrabberView* grabber = session.grabber();
    // Set before the round trip starts; the aperture size is checked against it once grabbing
    // begins.
    grabber->apertureSizeSlider()->setValue(IconGrabberView::apertureSizeForSliderValue(sliderValue));

    session.pressIconButton();
    // The window steps out of the picture while the portal takes it.
    QVERIFY(session.controller->grabberRoundTrip().isWaitingForPicture());
    QVERIFY(!session.window.isVisible());
    // Grabbing begins once the fake's answer, 100 ms after the call, has been read.
    QTRY_VERIFY_WITH_TIMEOUT(session.controller->grabberRoundTrip().isGrabbing(), 10000);
    QVERIFY(session.window.isVisible());
    ApertureView* aperture = grabber->apertureView();
    QCOMPARE(aperture->stillPicture().convertToFormat(QImage::Format_RGB32),
             picture.convertToFormat(QImage::Format_RGB32));
    QVERIFY(grabber->noticeLabel()->isVisibleTo(grabber));

    // The aperture starts over the middle of the picture.
    const int s = aperture->apertureSize();
    QCOMPARE(s, IconGrabberView::apertureSizeForSliderValue(grabber->sliderValue()));
    const QRectF square = aperture->apertureSquare();
    // The aperture square's top-left in view coordinates, cut to whole pixels.
    const QPoint first(int(std::floor(square.x())), int(std::floor(square.y())));
    // Where the view's origin falls on the picture when the picture is centred under it: a picture
    // pixel is the view pixel plus middle.
    const QPoint middle((640 - aperture->width()) / 2, (480 - aperture->height()) / 2);
    QCOMPARE(aperture->stillPictureArea(), QRect(middle + first, QSize(s, s)));

    // The modifier bits are split from the key code, as the data packed them.
    for (int key : keys)
        QTest::keyClick(grabber, Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    // A press, one move whose event itself holds the left button down, and a release.
    if (!drag.isNull()) {
        const QPoint from = aperture->rect().center();
        QTest::mousePress(aperture, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + drag), aperture->mapToGlobal(QPointF(from + drag)),
                         Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(aperture, &move);
        QTest::mouseRelease(aperture, Qt::LeftButton, {}, from + drag);
    }
    // For the edge row, a 180-pixel aperture centred on 640 × 480 starts at (230, 150) and can go
    // right to 460 and up to 0, hence the move (230, -150).
    const QRect area(middle + first + expectedMove, QSize(s, s));
    QCOMPARE(aperture->stillPictureArea(), area);

    // What the aperture shows is what it takes, pixel for pixel, inside the ring.
    const QImage shown = aperture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint centre = first + QPoint(s / 2, s / 2);
    for (const QPoint offset : {QPoint(0, 0), QPoint(-s / 4, s / 5), QPoint(s / 5, -s / 4)})
        QCOMPARE(QColor(shown.pixel(centre + offset)),
                 QColor(picture.pixel(area.topLeft() + QPoint(s / 2, s / 2) + offset)));

    // Capture freezes the area; the icon is that area cut from the picture.
    QTest::mouseClick(grabber->captureButton(), Qt::LeftButton);
    QCOMPARE(grabber->currentIcon().convertToFormat(QImage::Format_RGB32),
             picture.copy(area).convertToFormat(QImage::Format_RGB32));
    // Frozen, the picture no longer moves.
    QTest::keyClick(grabber, Qt::Key_Right);
    QCOMPARE(aperture->stillPictureArea(), area);
    // OK ends grabbing and lets the still picture go; link 0 gets a new icon, the area after
    // polishLinkIcon.
    QTest::mouseClick(grabber->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!session.controller->grabberRoundTrip().isGrabbing());
    QVERIFY(aperture->stillPicture().isNull());
    QVERIFY(session.link(0)->icon().cacheKey() != before.cacheKey());
    QCOMPARE(session.link(0)->icon().convertToFormat(QImage::Format_RGB32),
             ImageOps::polishLinkIcon(picture.copy(area)).convertToFormat(QImage::Format_RGB32));
    QVERIFY(session.alerts.asked.isEmpty());
}

void TestScreenshotPortal::failuresAreToldAndTheWindowComesBack_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<uint>("response");
    QTest::addColumn<FakeScreenshotPortal::Behaviour>("behaviour");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    using B = FakeScreenshotPortal::Behaviour;
    QTest::newRow("no portal") << false << 0u << B::AnswerLater << GrabberRoundTrip::noPortalTitle
                               << GrabberRoundTrip::noPortalText;
    QTest::newRow("refused") << true << 2u << B::AnswerLater << GrabberRoundTrip::refusedTitle
                             << GrabberRoundTrip::refusedText;
    QTest::newRow("no answer") << true << 0u << B::NeverAnswer << GrabberRoundTrip::noPictureTitle
                               << GrabberRoundTrip::noPictureText;
}

void TestScreenshotPortal::failuresAreToldAndTheWindowComesBack()
{
    QFETCH(bool, registered);
    QFETCH(uint, response);
    QFETCH(FakeScreenshotPortal::Behaviour, behaviour);
    QFETCH(QString, title);
    QFETCH(QString, text);
    if (registered)
        QVERIFY(fake->registerOnBus());
    fake->response = response;
    fake->behaviour = behaviour;
    ScreenshotPortal portal(busConnection(*bus, u"client%1"_s.arg(++connections)));
    // Short, so the no-answer row reaches its alert soon.
    portal.setDeadline(1000);
    Session session(&portal);
    const QImage before = session.link(0)->icon();
    // The one alert expected is answered with its first button.
    session.alerts.answers = {Alerts::Answer::FirstButton};

    session.pressIconButton();
    // Waits until the round trip stops waiting, whichever way it failed.
    QTRY_VERIFY_WITH_TIMEOUT(!session.controller->grabberRoundTrip().isWaitingForPicture(), 10000);
    QCOMPARE(session.alerts.asked.size(), 1);
    QCOMPARE(session.alerts.asked.first().title, title);
    QCOMPARE(session.alerts.asked.first().informativeText, text);
    // Every failure text points to the other way of setting an icon.
    QVERIFY(text.contains(u"drop an image or an image file on the icon button"_s));
    QVERIFY(session.window.isVisible());
    QVERIFY(session.window.mainView()->isVisible());
    QVERIFY(!session.controller->grabberRoundTrip().isGrabbing());
    // The window mode is back as well.
    QVERIFY(!session.controller->windowModes().isFloatingTransparent());
    // Same cacheKey: the icon was never replaced.
    QCOMPARE(session.link(0)->icon().cacheKey(), before.cacheKey());
}

void TestScreenshotPortal::aLatePictureIsRemovedUnseen_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("given up") << false;
    QTest::newRow("cancelled") << true;
}

void TestScreenshotPortal::aLatePictureIsRemovedUnseen()
{
    QFETCH(bool, cancelled);
    QVERIFY(fake->registerOnBus());
    // The fake never answers by itself; only the answer call below delivers.
    fake->behaviour = FakeScreenshotPortal::Behaviour::NeverAnswer;
    ScreenshotPortal portal(busConnection(*bus, u"client%1"_s.arg(++connections)));
    // The cancelled run gets a minute, so only cancel ends it; the other gives up after half a
    // second.
    portal.setDeadline(cancelled ? 60000 : 500);
    QSignalSpy finished(&portal, &ScreenshotPortal::finished);

    portal.requestScreenshot();
    // Waits for the call to reach the fake, so there is a request path to answer later.
    QTRY_COMPARE_WITH_TIMEOUT(fake->requestPaths.size(), 1, 10000);
    if (cancelled)
        portal.cancel();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished.first().at(0).value<ScreenshotPortal::Outcome>(),
             cancelled ? ScreenshotPortal::Outcome::Cancelled : ScreenshotPortal::Outcome::NoAnswer);
    QVERIFY(!portal.isBusy());

    // The portal delivers after all: the picture goes, and the request that ended says nothing more.
    QVERIFY(QFileInfo::exists(picturePath));
    fake->answer(fake->requestPaths.first());
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(picturePath), 10000);
    QCOMPARE(finished.size(), 1);
}

void TestScreenshotPortal::aSlowPortalBringsANoticeWithCancel()
{
    QVERIFY(fake->registerOnBus());
    fake->behaviour = FakeScreenshotPortal::Behaviour::NeverAnswer;
    ScreenshotPortal portal(busConnection(*bus, u"client%1"_s.arg(++connections)));
    // Only a cancel or this 60-second deadline ends the request, and the notice text names that
    // deadline.
    portal.setDeadline(60000);
    Session session(&portal);
    GrabberRoundTrip& trip = session.controller->grabberRoundTrip();
    const QImage before = session.link(0)->icon();

    session.pressIconButton();
    QVERIFY(!session.window.isVisible());
    // The notice shows after the window has gone and before any answer.
    QTRY_VERIFY_WITH_TIMEOUT(trip.waitingNotice() != nullptr && trip.waitingNotice()->isVisible(), 10000);
    QCOMPARE(trip.waitingNotice()->text(), GrabberRoundTrip::waitingTitle);
    QVERIFY(trip.waitingNotice()->informativeText().contains(u"after 60 seconds"_s));
    QAbstractButton* cancel = trip.waitingNotice()->button(QMessageBox::Cancel);
    QVERIFY(cancel != nullptr);

    QTest::mouseClick(cancel, Qt::LeftButton);
    // Back to editing at once, nothing asked, the request over.
    QVERIFY(!trip.isWaitingForPicture());
    QVERIFY(!trip.waitingNotice()->isVisible());
    QVERIFY(session.window.isVisible());
    QVERIFY(session.window.mainView()->isVisible());
    QVERIFY(!portal.isBusy());
    QVERIFY(session.alerts.asked.isEmpty());

    // The picture the portal brings later opens nothing and is removed.
    fake->answer(fake->requestPaths.first());
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(picturePath), 10000);
    QVERIFY(!trip.isGrabbing());
    QVERIFY(session.alerts.asked.isEmpty());
    QCOMPARE(session.link(0)->icon().cacheKey(), before.cacheKey());
}

void TestScreenshotPortal::aPictureTakenWhileTheNoticeShowedIsTakenAgain()
{
    QVERIFY(fake->registerOnBus());
    fake->behaviour = FakeScreenshotPortal::Behaviour::NeverAnswer;
    ScreenshotPortal portal(busConnection(*bus, u"client%1"_s.arg(++connections)));
    portal.setDeadline(60000);
    Session session(&portal);
    GrabberRoundTrip& trip = session.controller->grabberRoundTrip();

    session.pressIconButton();
    QTRY_VERIFY_WITH_TIMEOUT(trip.waitingNotice() != nullptr && trip.waitingNotice()->isVisible(), 10000);
    // The first picture comes in while the notice is up.
    fake->answer(fake->requestPaths.first());
    // The notice goes and the portal is asked once more, the window still out of the picture.
    QTRY_COMPARE_WITH_TIMEOUT(fake->requestPaths.size(), 2, 10000);
    QVERIFY(!trip.waitingNotice()->isVisible());
    QVERIFY(trip.isWaitingForPicture());
    QVERIFY(!session.window.isVisible());
    QVERIFY(!QFileInfo::exists(picturePath));
    // A smaller, different picture at the path the fake's answer still names, so the still picture
    // shows which of the two was used.
    const QImage second = screenPicture(QSize(320, 200));
    QVERIFY(second.save(picturePath));

    fake->answer(fake->requestPaths.last());
    QTRY_VERIFY_WITH_TIMEOUT(trip.isGrabbing(), 10000);
    QCOMPARE(session.grabber()->apertureView()->stillPicture().convertToFormat(QImage::Format_RGB32),
             second.convertToFormat(QImage::Format_RGB32));
    QVERIFY(!trip.waitingNotice()->isVisible());
    QVERIFY(session.alerts.asked.isEmpty());
    // No third request followed.
    QCOMPARE(fake->requestPaths.size(), 2);
}

QTEST_MAIN(TestScreenshotPortal)
#include "tst_ScreenshotPortal.moc"
