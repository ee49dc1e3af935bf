/*
 * Offscreen checks of IconGrabberView's state machine, slider, keys, sounds and notice, where
 * every snap yields a null picture. The helpers verifyAiming, verifyCaptured and verifyRing hold
 * the expected visible state, and most tests end by calling one of them. Data-driven slots pair a
 * `_data` function that adds columns and rows with a slot that fetches one row per run. Each test
 * drives a fresh grabber through its buttons, keys, slider or accessibility interface, and counts
 * `finished` reports with a QSignalSpy.
 */
#include "FakeSoundPlayers.h"
#include "views/ApertureView.h"
#include "views/IconGrabberView.h"
#include "views/SoundButton.h"
#include "web/WebColor.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// Offscreen, nothing can be captured: every snap gives a null picture. The pictures themselves are
// checked on a real X server (tst_IconGrabber_x11).
class TestIconGrabberView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs these private slots in declaration order, and it runs a slot once per row of its
    // matching `_data` function.
    void sizeForSliderValue_data();
    void sizeForSliderValue();
    void sliderMovesTheAperture_data();
    void sliderMovesTheAperture();
    void sliderPositionGivesBackItsSize();
    void sliderKeysMoveByPixels_data();
    void sliderKeysMoveByPixels();
    void opensAiming();
    void transitions_data();
    void transitions();
    void sliderIsLockedWhileCaptured();
    void resetRestoresTheRing();
    void keys_data();
    void keys();
    void heldKeyActsOnce();
    void snapPlaysPopDoOverPlaysNothing();
    void tellsWhenTheScreenCannotBeSeen();
    void aGrabberOutOfSightIsSizedForItsNotice();
};

namespace {

// Where the grabber stands: the parts of its state a user can see.
void verifyAiming(IconGrabberView& grabber)
{
    QVERIFY(!grabber.apertureIsFull());
    QCOMPARE(grabber.captureButton()->text(), QStringLiteral("Snap!"));
    QVERIFY(grabber.captureButton()->sound());
    QCOMPARE(grabber.captureButton()->sound()->name(), QStringLiteral("Pop"));
    QVERIFY(!grabber.okButton()->isEnabled());
    QVERIFY(grabber.apertureSizeSlider()->isEnabled());
    QVERIFY(grabber.apertureView()->isLive());
}

// The mirror of verifyAiming: each check is inverted, and the capture button reads "Do Over" and
// carries no sound at all.
void verifyCaptured(IconGrabberView& grabber)
{
    QVERIFY(grabber.apertureIsFull());
    QCOMPARE(grabber.captureButton()->text(), QStringLiteral("Do Over"));
    QVERIFY(!grabber.captureButton()->sound());
    QVERIFY(grabber.okButton()->isEnabled());
    QVERIFY(!grabber.apertureSizeSlider()->isEnabled());
    QVERIFY(!grabber.apertureView()->isLive());
}

void verifyRing(IconGrabberView& grabber)
{
    // The default ring is 10 wide in colour #3616b6. The colour is checked both ways through
    // WebColor, so parsing and formatting agree.
    QCOMPARE(grabber.apertureView()->borderWidth(), 10.0f);
    const QColor colour = grabber.apertureView()->borderColor();
    QCOMPARE(colour, WebColor::fromValue(QStringLiteral("#3616b6")));
    QCOMPARE(WebColor::toValue(colour), QStringLiteral("#3616b6"));
}

} // namespace

void TestIconGrabberView::sizeForSliderValue_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("size");
    // The rows fit size = 70 + value × 220 with the fraction dropped. For example, 0.25 gives 70 +
    // 55 = 125, and 0.9999 gives 289.978, which becomes 289.
    QTest::newRow("0") << 0.0f << 70;
    QTest::newRow("0.5") << 0.5f << 180;
    QTest::newRow("1") << 1.0f << 290;
    QTest::newRow("0.9999 truncates") << 0.9999f << 289;
    QTest::newRow("0.0045 truncates") << 0.0045f << 70;
    QTest::newRow("0.25") << 0.25f << 125;
}

void TestIconGrabberView::sizeForSliderValue()
{
    QFETCH(float, value);
    QFETCH(int, size);
    QCOMPARE(IconGrabberView::apertureSizeForSliderValue(value), size);
}

void TestIconGrabberView::sliderMovesTheAperture_data()
{
    QTest::addColumn<int>("position"); // of the slider, which counts in the aperture's points
    QTest::addColumn<int>("size");
    QTest::newRow("left end") << 70 << 70;
    QTest::newRow("middle") << 180 << 180;
    QTest::newRow("right end") << 290 << 290;
    QTest::newRow("just short of the end") << 289 << 289;
    // QSlider clamps setValue to its range, so 0 becomes 70 and 10000 becomes 290.
    QTest::newRow("below the range") << 0 << 70;
    QTest::newRow("beyond the range") << 10000 << 290;
}

void TestIconGrabberView::sliderMovesTheAperture()
{
    QFETCH(int, position);
    QFETCH(int, size);
    IconGrabberView grabber;
    QSlider* slider = grabber.apertureSizeSlider();
    // The slider's range is the aperture's size range, so a position needs no conversion to
    // compare against the size.
    QCOMPARE(slider->minimum(), 70);
    QCOMPARE(slider->maximum(), 290);
    slider->setValue(position);
    QCOMPARE(grabber.apertureView()->apertureSize(), size);
    verifyAiming(grabber);
    // The whole aperture fits the view at every size.
    QVERIFY(grabber.apertureView()->width() >= size && grabber.apertureView()->height() >= size);
}

void TestIconGrabberView::sliderPositionGivesBackItsSize()
{
    // The size goes through the single-precision position and is truncated: a position a hair short of
    // a whole size would lose a pixel.
    IconGrabberView grabber;
    QSlider* slider = grabber.apertureSizeSlider();
    // Each of the 221 positions from 70 to 290 is tried, because a rounding loss could hit only
    // some of them.
    for (int size = slider->minimum(); size <= slider->maximum(); ++size) {
        slider->setValue(size);
        QCOMPARE(grabber.apertureView()->apertureSize(), size);
    }
}

void TestIconGrabberView::sliderKeysMoveByPixels_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("size");
    // The arrow keys step by one pixel, Page Up and Page Down by ten, and Home and End jump to the
    // ends of the range.
    QTest::newRow("Right") << 180 << int(Qt::Key_Right) << 181;
    QTest::newRow("Left") << 180 << int(Qt::Key_Left) << 179;
    QTest::newRow("Up") << 180 << int(Qt::Key_Up) << 181;
    QTest::newRow("Down") << 180 << int(Qt::Key_Down) << 179;
    QTest::newRow("Page Up") << 180 << int(Qt::Key_PageUp) << 190;
    QTest::newRow("Page Down") << 180 << int(Qt::Key_PageDown) << 170;
    QTest::newRow("Home") << 180 << int(Qt::Key_Home) << 70;
    QTest::newRow("End") << 180 << int(Qt::Key_End) << 290;
    // At 285, a page step of ten would reach 295, but it is clamped to 290.
    QTest::newRow("Page Up stops at the end") << 285 << int(Qt::Key_PageUp) << 290;
    QTest::newRow("Left stops at the start") << 70 << int(Qt::Key_Left) << 70;
}

void TestIconGrabberView::sliderKeysMoveByPixels()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, size);
    IconGrabberView grabber;
    grabber.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grabber));
    QSlider* slider = grabber.apertureSizeSlider();
    slider->setValue(start);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(grabber.apertureView()->apertureSize(), size);
    // A screen reader hears the size in pixels, within the sizes the slider reaches.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(slider);
    QVERIFY(accessible != nullptr);
    QAccessibleValueInterface* value = accessible->valueInterface();
    QVERIFY(value != nullptr);
    QCOMPARE(value->currentValue().toInt(), size);
    // The accessible range matches the slider's range in pixels.
    QCOMPARE(value->minimumValue().toInt(), 70);
    QCOMPARE(value->maximumValue().toInt(), 290);
    // Setting the value through the same interface sizes the aperture in pixels too.
    value->setCurrentValue(123);
    QCOMPARE(grabber.apertureView()->apertureSize(), 123);
}

void TestIconGrabberView::opensAiming()
{
    IconGrabberView grabber;
    verifyAiming(grabber);
    // No snap has been taken yet, so there is no icon to return.
    QVERIFY(grabber.currentIcon().isNull());
    // A new grabber opens at a 180-pixel aperture, halfway along the slider.
    QCOMPARE(grabber.apertureView()->apertureSize(), 180);
    verifyRing(grabber);
    // Cancel is the only way out while aiming, so it stays enabled.
    QVERIFY(grabber.cancelButton()->isEnabled());
}

void TestIconGrabberView::transitions_data()
{
    // Actions: s = capture button, o = OK, c = Cancel.
    QTest::addColumn<QString>("actions");
    // "captured" says which state the grabber should end in, and "reports" how many `finished`
    // signals should have been sent.
    QTest::addColumn<bool>("captured");
    QTest::addColumn<int>("reports");
    QTest::newRow("snap") << u"s"_s << true << 0;
    QTest::newRow("snap, do over") << u"ss"_s << false << 0;
    QTest::newRow("snap, do over, snap") << u"sss"_s << true << 0;
    QTest::newRow("snap, OK") << u"so"_s << false << 1;
    QTest::newRow("snap, cancel") << u"sc"_s << false << 1;
    QTest::newRow("cancel while aiming") << u"c"_s << false << 1;
    // OK is disabled while aiming, so the click does nothing, and there is no report.
    QTest::newRow("OK while aiming is refused") << u"o"_s << false << 0;
    // OK reports once and returns the grabber to aiming, and the next snap captures again.
    QTest::newRow("snap, OK, snap again") << u"sos"_s << true << 1;
    QTest::newRow("two rounds") << u"scso"_s << false << 2;
}

void TestIconGrabberView::transitions()
{
    QFETCH(QString, actions);
    QFETCH(bool, captured);
    QFETCH(int, reports);
    IconGrabberView grabber;
    QSignalSpy done(&grabber, &IconGrabberView::finished);
    // The grabber has reset itself by the time it reports.
    int reportsWhileCaptured = 0;
    connect(&grabber, &IconGrabberView::finished, this, [&] {
        // The check runs inside the emission, so it sees the state at the moment of reporting. Any
        // report made while still full, or with OK enabled, is counted.
        reportsWhileCaptured += grabber.apertureIsFull() || grabber.okButton()->isEnabled() ? 1 : 0;
    });
    for (const QChar action : actions) {
        // The cast gives the conditional's branches one common type.
        QPushButton* button = action == u's'   ? static_cast<QPushButton*>(grabber.captureButton())
                              : action == u'o' ? grabber.okButton()
                                               : grabber.cancelButton();
        // A simulated mouse click goes through event delivery, so a disabled button ignores it.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    if (captured)
        verifyCaptured(grabber);
    else
        verifyAiming(grabber);
    QCOMPARE(done.count(), reports);
    // A non-zero count means the grabber reported before leaving the captured state.
    QCOMPARE(reportsWhileCaptured, 0);
    // Every report leaves the grabber aiming, ready to be opened again; here every picture is null.
    for (const QList<QVariant>& report : done)
        QVERIFY(report.at(0).value<QImage>().isNull());
}

void TestIconGrabberView::sliderIsLockedWhileCaptured()
{
    IconGrabberView grabber;
    grabber.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grabber));
    QSlider* slider = grabber.apertureSizeSlider();
    grabber.captureButton()->click();
    const int size = grabber.apertureView()->apertureSize();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    // The End key and a click near the slider's right end both try to move the disabled slider.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, slider->height() / 2));
    // The size taken at the snap survives both attempts.
    QCOMPARE(grabber.apertureView()->apertureSize(), size);
    // Aiming again, the same slider moves it.
    grabber.captureButton()->click();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    // Do Over re-enables the slider, so End now reaches the 290 maximum.
    QCOMPARE(grabber.apertureView()->apertureSize(), 290);
}

void TestIconGrabberView::resetRestoresTheRing()
{
    IconGrabberView grabber;
    // The ring is changed away from its defaults before capturing, so reset has something to
    // restore.
    grabber.apertureView()->setBorderWidth(2);
    grabber.apertureView()->setBorderColor(Qt::red);
    grabber.captureButton()->click();
    grabber.reset();
    verifyRing(grabber);
    verifyAiming(grabber);
}

void TestIconGrabberView::keys_data()
{
    QTest::addColumn<bool>("startCaptured");
    QTest::addColumn<int>("key");
    // Routing a key through the focused slider checks that it still reaches the grabber's
    // handling.
    QTest::addColumn<bool>("toSlider"); // sent to the slider, which has the focus, rather than the grabber
    QTest::addColumn<bool>("captured");
    QTest::addColumn<int>("reports");
    // While aiming, Space, Return and Enter all snap. After a snap, Space does over and Return
    // accepts. Escape cancels from either state.
    QTest::newRow("Space snaps") << false << int(Qt::Key_Space) << false << true << 0;
    QTest::newRow("Space through the slider") << false << int(Qt::Key_Space) << true << true << 0;
    QTest::newRow("Return snaps") << false << int(Qt::Key_Return) << false << true << 0;
    QTest::newRow("keypad Enter snaps") << false << int(Qt::Key_Enter) << true << true << 0;
    QTest::newRow("Space after a snap: do over") << true << int(Qt::Key_Space) << false << false << 0;
    QTest::newRow("Return after a snap: OK") << true << int(Qt::Key_Return) << false << false << 1;
    QTest::newRow("Escape while aiming cancels") << false << int(Qt::Key_Escape) << true << false << 1;
    QTest::newRow("Escape after a snap cancels") << true << int(Qt::Key_Escape) << false << false << 1;
    QTest::newRow("another key does nothing") << false << int(Qt::Key_A) << false << false << 0;
}

void TestIconGrabberView::keys()
{
    QFETCH(bool, startCaptured);
    QFETCH(int, key);
    QFETCH(bool, toSlider);
    QFETCH(bool, captured);
    QFETCH(int, reports);
    IconGrabberView grabber;
    grabber.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grabber));
    if (startCaptured)
        grabber.captureButton()->click();
    QSignalSpy done(&grabber, &IconGrabberView::finished);
    QWidget* target = toSlider ? static_cast<QWidget*>(grabber.apertureSizeSlider()) : &grabber;
    QTest::keyClick(target, Qt::Key(key));
    if (captured)
        verifyCaptured(grabber);
    else
        verifyAiming(grabber);
    QCOMPARE(done.count(), reports);
    // A cancel's report must carry a null picture.
    if (reports == 1 && key == Qt::Key_Escape)
        QVERIFY(done.at(0).at(0).value<QImage>().isNull());
}

void TestIconGrabberView::heldKeyActsOnce()
{
    IconGrabberView grabber;
    // The key is pressed and never released, as a held key would be.
    QTest::keyPress(&grabber, Qt::Key_Space);
    verifyCaptured(grabber);
    // The last argument marks this press as an auto-repeat. If it were acted on, Space would do
    // over and leave the grabber aiming.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QCoreApplication::sendEvent(&grabber, &repeat);
    verifyCaptured(grabber);
}

void TestIconGrabberView::snapPlaysPopDoOverPlaysNothing()
{
    // The fake player answers for "paplay" and records each command it receives. isValid must hold
    // before those records can be trusted.
    FakeSoundPlayers players({QStringLiteral("paplay")});
    QVERIFY(players.isValid());
    IconGrabberView grabber;
    // Each expected record is the player name followed by the Pop sound's file path.
    const QString pop = QStringLiteral("paplay ") + Sound::soundNamed(QStringLiteral("Pop"))->filePath();

    grabber.captureButton()->click();
    // QTRY waits, since the player command may be recorded after click returns.
    QTRY_COMPARE(players.calls(), QStringList{pop});
    grabber.captureButton()->click(); // Do Over
    grabber.cancelButton()->click();
    grabber.captureButton()->click();
    // Waiting for two records before comparing the whole list keeps the comparison from running
    // ahead of the second snap's sound.
    QTRY_COMPARE(players.calls().size(), 2);
    QCOMPARE(players.calls(), (QStringList{pop, pop}));
}

void TestIconGrabberView::tellsWhenTheScreenCannotBeSeen()
{
    QWidget window;
    IconGrabberView grabber(&window);
    // The notice stays hidden until start decides whether the screen can be seen.
    QVERIFY(!grabber.noticeLabel()->isVisibleTo(&grabber));
    grabber.start();
    // Only start has run, yet the window becomes exposed, so start shows it.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(grabber.noticeLabel()->isVisibleTo(&grabber));
    QVERIFY(!grabber.noticeLabel()->text().isEmpty());
    // The grabber takes the keyboard focus, so Space, Return and Escape reach it straight away.
    QVERIFY(grabber.hasFocus());
    verifyAiming(grabber);
}

void TestIconGrabberView::aGrabberOutOfSightIsSizedForItsNotice()
{
    // As in the window: the grabber waits hidden beside the editing view, at its own size, which the
    // window takes when it opens.
    QWidget window;
    IconGrabberView grabber(&window);
    // The grabber's size is fixed while it is hidden, as the window would leave it.
    grabber.resize(grabber.sizeHint());
    grabber.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int withoutNotice = grabber.height();
    // Preparing the notice while hidden must grow the grabber by more than one line of the
    // notice's text.
    grabber.prepareNotice(true);
    QVERIFY(grabber.noticeLabel()->isVisibleTo(&grabber));
    // On failure, the message gives both heights.
    QVERIFY2(grabber.height() > withoutNotice + grabber.noticeLabel()->fontMetrics().height(),
             qPrintable(u"%1 then %2"_s.arg(withoutNotice).arg(grabber.height())));
    // Shown at that size, the panel lies wholly beneath the aperture.
    grabber.show();
    // Once shown, the grabber sits at its size hint, grown where needed to its minimum size hint.
    QCOMPARE(grabber.size(), grabber.sizeHint().expandedTo(grabber.minimumSizeHint()));
    const QWidget* panel = grabber.noticeLabel()->parentWidget();
    // The notice's parent panel must begin below the aperture and end inside the grabber.
    QVERIFY(panel->geometry().top() > grabber.apertureView()->geometry().bottom());
    QVERIFY(panel->geometry().bottom() < grabber.height());
}

// QTEST_MAIN builds the application and runs the slots listed above.
QTEST_MAIN(TestIconGrabberView)
#include "tst_IconGrabberView.moc"
