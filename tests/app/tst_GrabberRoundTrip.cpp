/*
 * Tests the trip from the main window into the icon grabber and back, on the real window and
 * controller. Each test builds a Fixture, selects links with simulated clicks, presses the icon
 * button of the current link, and checks whether the window is editing or grabbing. The session
 * checks are lambdas that the tests replace, so they can decide whether capture and a compositor
 * are available. The scripted alerts record each question and give the prepared answers. The
 * stepping clock lets a test look at the window mode at every reading taken during a morph.
 */
#include "PageFolderFixture.h"
#include "ScriptedAlerts.h"
#include "SteppingClock.h"
#include "WindowUnderTest.h"
#include "app/GrabberRoundTrip.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"
#include "model/OrbelProfile.h"
#include "views/IconControlButton.h"
#include "views/IconGrabberView.h"
#include "views/OrbelListModel.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The stepping clock, made before the window that uses it.
struct SteppingClockHolder
{
    // Because Fixture lists this base before WindowUnderTest, the clock is built before the window
    // and destroyed after it, so the pointer that the window holds stays valid for the window's
    // whole life.
    SteppingClock clock;
};

// The flags are captured by value, so the lambdas stay valid after this call returns; for example,
// (true, false) reports that capture works but there is no compositor, which is the still-picture
// case.
GrabberRoundTrip::SessionChecks sessionChecks(bool captureAvailable, bool compositor)
{
    return {[captureAvailable] { return captureAvailable; }, [compositor] { return compositor; }};
}

// The real window and controller on the offscreen platform, one orbel of three links shown in the link
// table, and a session that can see through the window unless a test says otherwise.
struct Fixture : SteppingClockHolder, WindowUnderTest
{
    // Show::Later lets the constructor fill the model and set the geometry before the window first
    // appears.
    Fixture() : WindowUnderTest(&clock, Show::Later)
    {
        // Both checks pass, so a test that does not replace them never gets a session alert.
        controller->grabberRoundTrip().setSessionChecks(sessionChecks(true, true));
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(u"News"_s);
        for (int n = 0; n < 3; ++n) {
            auto link = std::make_shared<Link>();
            link->setTitle(u"News"_s + QString::number(n));
            // The hues 0, 60 and 120 give each link a different solid icon, so a test can tell
            // which link's icon changed.
            link->setIcon(PageFolderFixture::solidImage(90, QColor::fromHsv(60 * n, 255, 255).rgb()));
            orbel->links()->append(link);
        }
        // Inserting at rowCount appends the orbel after any rows already in the model.
        controller->tables().orbelModel().insertOrbels(controller->tables().orbelModel().rowCount(), {orbel});
        // Clears the modified flag after setup, so isModified afterwards reflects only what the
        // test did.
        controller->document().setModified(false);
        window.setGeometry(100, 120, 760, 520);
        window.show();
        // Selecting orbel 0 is what lets the tests click its links in the link table.
        clickRows(window.orbelTable(), {0});
    }

    OrbelProfile& profile() { return *controller->document().profile(); }
    // Reads the link from the document's profile, so it shows the state the controller changed.
    std::shared_ptr<Link> link(int row) { return profile().orbels()->at(0)->links()->at(row); }

    // Clicks the rows as the user would, the first alone, the others with Ctrl held.
    static void clickRows(QTableView* table, const QList<int>& rows)
    {
        for (int i = 0; i < rows.size(); ++i) {
            // visualRect is in viewport coordinates, which is where the click is sent; an empty
            // list clicks nothing and leaves no link selected.
            const QRect cell = table->visualRect(table->model()->index(rows.at(i), 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton,
                              i == 0 ? Qt::NoModifier : Qt::ControlModifier, cell.center());
        }
    }

    void pressIconButton() { QTest::mouseClick(window.currentLinkIconButton(), Qt::LeftButton); }
    IconGrabberView* grabber() { return window.iconGrabber(); }

    bool editing()
    {
        // All four conditions must hold, so a window caught halfway between the modes fails both
        // editing() and grabbing().
        return window.mainView()->isVisible() && !window.iconGrabberView()->isVisible() &&
               !controller->windowModes().isFloatingTransparent() &&
               !controller->grabberRoundTrip().isGrabbing();
    }
    bool grabbing()
    {
        return !window.mainView()->isVisible() && window.iconGrabberView()->isVisible() &&
               controller->windowModes().isFloatingTransparent() &&
               controller->grabberRoundTrip().isGrabbing();
    }
};

} // namespace

class TestGrabberRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName(u"Rizava"_s); }

    void opensOnlyWithExactlyOneLinkSelected_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("opens");
        QTest::newRow("no link") << QList<int>{} << false;
        QTest::newRow("one link") << QList<int>{1} << true;
        QTest::newRow("two links") << QList<int>{0, 2} << false;
    }
    // In every row no alert is asked; when the grabber does not open, the press must not change
    // the frame either.
    void opensOnlyWithExactlyOneLinkSelected()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, opens);
        Fixture f;
        Fixture::clickRows(f.window.linkTable(), rows);
        const QRect frame = f.window.geometry();
        f.pressIconButton();
        QCOMPARE(f.grabbing(), opens);
        QCOMPARE(f.editing(), !opens);
        if (!opens)
            QCOMPARE(f.window.geometry(), frame);
        QVERIFY(f.alerts.asked.isEmpty());
    }

    void intoTheGrabberMorphsFirstThenFloats()
    {
        Fixture f;
        Fixture::clickRows(f.window.linkTable(), {1});
        const QRect frame = f.window.geometry();
        const QSize mainSize = f.window.mainView()->size();
        QList<bool> floatingWhileMorphing;
        // Called at each clock reading during the morph; if any reading sees floating
        // transparency, the window started floating before the morph ended.
        f.clock.onReading = [&](qint64) {
            floatingWhileMorphing.append(f.controller->windowModes().isFloatingTransparent());
        };
        f.pressIconButton();
        // Clears the hook because it captures locals by reference.
        f.clock.onReading = nullptr;

        QVERIFY(f.grabbing());
        QVERIFY(!floatingWhileMorphing.isEmpty());
        QVERIFY(!floatingWhileMorphing.contains(true));
        QCOMPARE(f.controller->grabberRoundTrip().mainWindowFrame(), frame);
        // The grabber has its own size, the notice it shows included, and the window took it and kept its
        // centre.
        const QSize grabberSize = f.grabber()->sizeHint().expandedTo(f.grabber()->minimumSizeHint());
        QCOMPARE(f.window.iconGrabberView()->size(), grabberSize);
        // The expected frame is the saved frame, resized from the main view's size to the
        // grabber's size about the same centre.
        QCOMPARE(f.window.geometry(), WindowModes::centredFrame(frame, mainSize, grabberSize));
        // The grabber opens aiming, with the keyboard.
        QVERIFY(!f.grabber()->apertureIsFull());
        QVERIFY(f.grabber()->hasFocus());
        // A second press while grabbing cannot start a second trip.
        f.controller->grabberRoundTrip().startGrabbing();
        QCOMPARE(f.controller->grabberRoundTrip().mainWindowFrame(), frame);
    }

    void backFromTheGrabber_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("movedTo");
        QTest::newRow("as shown at first") << QRect(100, 120, 760, 520) << QPoint();
        QTest::newRow("moved and resized before") << QRect(30, 40, 900, 640) << QPoint();
        // A null movedTo means no move; (5, 7) moves the grabber window, and the return must still
        // restore the saved frame rather than one shifted by the move.
        QTest::newRow("grabber moved meanwhile") << QRect(100, 120, 760, 520) << QPoint(5, 7);
    }
    void backFromTheGrabber()
    {
        QFETCH(QRect, frame);
        QFETCH(QPoint, movedTo);
        Fixture f;
        f.window.setGeometry(frame);
        Fixture::clickRows(f.window.linkTable(), {2});
        f.pressIconButton();
        QVERIFY(f.grabbing());
        if (!movedTo.isNull())
            f.window.move(movedTo);
        QList<bool> regularWhileMorphing;
        f.clock.onReading = [&](qint64) {
            regularWhileMorphing.append(!f.controller->windowModes().isFloatingTransparent());
        };
        const QImage capture = PageFolderFixture::solidImage(70, QColor(Qt::darkCyan).rgb());
        // Emitting finished stands for the grabber's capture; no true in regularWhileMorphing
        // means the window was still floating at every reading of the morph back.
        Q_EMIT f.grabber()->finished(capture);
        f.clock.onReading = nullptr;

        QVERIFY(f.editing());
        QVERIFY(!regularWhileMorphing.isEmpty());
        QVERIFY(!regularWhileMorphing.contains(true));
        QCOMPARE(f.window.geometry(), frame);
        // The stored icon is the capture after polishLinkIcon; link 0 must keep its own icon,
        // because only the selected link 2 changes.
        const QImage polished = IconWorkflow::polishLinkIcon(capture);
        QCOMPARE(f.link(2)->icon(), polished);
        QCOMPARE(f.window.currentLinkIconButton()->image(), polished);
        QVERIFY(f.link(0)->icon() != polished);
        QVERIFY(f.profile().isModified());
        QVERIFY(f.controller->documents().saveAsAction()->isEnabled());
        QVERIFY(QApplication::activeWindow() == &f.window);
    }

    void cancelChangesNothing()
    {
        Fixture f;
        Fixture::clickRows(f.window.linkTable(), {1});
        const QRect frame = f.window.geometry();
        const QImage icon = f.link(1)->icon();
        f.pressIconButton();
        QVERIFY(f.grabbing());
        QTest::mouseClick(f.grabber()->cancelButton(), Qt::LeftButton);

        QVERIFY(f.editing());
        QCOMPARE(f.window.geometry(), frame);
        // Comparing cacheKey checks that the link still holds the same image, not merely one with
        // equal pixels.
        QCOMPARE(f.link(1)->icon().cacheKey(), icon.cacheKey());
        QVERIFY(!f.profile().isModified());
        QVERIFY(!f.controller->documents().saveAsAction()->isEnabled());
    }

    void aReportWithoutAnOpenGrabberIsIgnored()
    {
        Fixture f;
        Fixture::clickRows(f.window.linkTable(), {1});
        const QRect frame = f.window.geometry();
        const QImage icon = f.link(1)->icon();
        // The grabber reports a capture while no trip is running; the window, the icon and the
        // modified flag must all stay as they were.
        Q_EMIT f.grabber()->finished(PageFolderFixture::solidImage(90, QColor(Qt::yellow).rgb()));
        QVERIFY(f.editing());
        QCOMPARE(f.window.geometry(), frame);
        QCOMPARE(f.link(1)->icon().cacheKey(), icon.cacheKey());
        QVERIFY(!f.profile().isModified());
    }

    void theUserIsToldWhenTheScreenCannotShowThrough_data()
    {
        QTest::addColumn<bool>("captureAvailable");
        QTest::addColumn<bool>("compositor");
        QTest::addColumn<QList<Alerts::Answer>>("answers");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("opens");
        // Without capture the alert uses noCaptureTitle and the grabber never opens, whatever the
        // compositor check says; without only the compositor, the first button continues and the
        // second cancels.
        QTest::newRow("no capture") << false << true << QList<Alerts::Answer>{Alerts::Answer::FirstButton}
                                    << GrabberRoundTrip::noCaptureTitle << false;
        QTest::newRow("no capture, no compositor")
            << false << false << QList<Alerts::Answer>{Alerts::Answer::FirstButton}
            << GrabberRoundTrip::noCaptureTitle << false;
        QTest::newRow("no compositor, continue")
            << true << false << QList<Alerts::Answer>{Alerts::Answer::FirstButton}
            << GrabberRoundTrip::stillPictureTitle << true;
        QTest::newRow("no compositor, cancel")
            << true << false << QList<Alerts::Answer>{Alerts::Answer::SecondButton}
            << GrabberRoundTrip::stillPictureTitle << false;
    }
    void theUserIsToldWhenTheScreenCannotShowThrough()
    {
        QFETCH(bool, captureAvailable);
        QFETCH(bool, compositor);
        QFETCH(QList<Alerts::Answer>, answers);
        QFETCH(QString, title);
        QFETCH(bool, opens);
        Fixture f;
        f.controller->grabberRoundTrip().setSessionChecks(sessionChecks(captureAvailable, compositor));
        Fixture::clickRows(f.window.linkTable(), {0});
        const QRect frame = f.window.geometry();
        f.alerts.answers = answers;
        f.pressIconButton();
        QCOMPARE(f.alerts.asked.size(), 1);
        QCOMPARE(f.alerts.asked.at(0).title, title);
        QVERIFY(!f.alerts.asked.at(0).informativeText.isEmpty());
        QCOMPARE(f.grabbing(), opens);
        if (!opens)
            QCOMPARE(f.window.geometry(), frame);
    }

    void theStillPictureIsExplainedOnce()
    {
        Fixture f;
        // The still-picture alert is answered once; after cancelling, a second press opens the
        // grabber without asking again, so asked keeps one entry.
        f.controller->grabberRoundTrip().setSessionChecks(sessionChecks(true, false));
        Fixture::clickRows(f.window.linkTable(), {0});
        f.alerts.answers = {Alerts::Answer::FirstButton};
        f.pressIconButton();
        QVERIFY(f.grabbing());
        QTest::mouseClick(f.grabber()->cancelButton(), Qt::LeftButton);
        QVERIFY(f.editing());
        f.pressIconButton();
        QVERIFY(f.grabbing());
        QCOMPARE(f.alerts.asked.size(), 1);
    }

    // The offscreen platform cannot picture the screen: the real check says so and the window stays.
    void theRealSessionCheckRefusesTheOffscreenPlatform()
    {
        Fixture f;
        // Uses the real checks, which on this platform report that no capture is available.
        f.controller->grabberRoundTrip().setSessionChecks(GrabberRoundTrip::realSessionChecks());
        Fixture::clickRows(f.window.linkTable(), {0});
        f.alerts.answers = {Alerts::Answer::FirstButton};
        f.pressIconButton();
        QCOMPARE(f.alerts.asked.size(), 1);
        QCOMPARE(f.alerts.asked.at(0).title, GrabberRoundTrip::noCaptureTitle);
        QVERIFY(f.editing());
    }
};

QTEST_MAIN(TestGrabberRoundTrip)
#include "tst_GrabberRoundTrip.moc"
