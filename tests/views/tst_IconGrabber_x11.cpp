#include "DisplayManagers.h"
#include "PatternWidget.h"
#include "PrivateXServerMain.h"
#include "ScreenPixel.h"
#include "views/ApertureView.h"
#include "views/IconGrabberView.h"
#include "views/SoundButton.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window manager on a busy machine may take a while to map a window; waiting longer costs nothing when
// it is quick.
constexpr int exposeTimeout = 30000;

// A shift gives the same window a different picture.
ScreenPattern shiftedPattern(int shift)
{
    return ScreenPattern(60, shift);
}

QRgb patternAt(int x, int y, int shift)
{
    return shiftedPattern(shift).at(x, y);
}

} // namespace

// The grabber as a user meets it: a see-through floating window over a window with a known picture, on a
// real X server with a window manager and a compositing manager, of its own (see main()).
class TestIconGrabber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void snapAndAccept();
    void doOverReportsTheSecondCapture();
    void cancelReportsNothing();
    void apertureIsSeeThroughThenFrozen();

private:
    // Where on the pattern the aperture's square lies, and how large it is.
    QRect apertureOnPattern() const;
    void verifyShowsPattern(const QImage& image, const QRect& onPattern, int shift);
    void moveGrabberTo(const QPoint& position);

    PatternWidget pattern{shiftedPattern(0)};
    QWidget host;
    IconGrabberView* grabber = nullptr;
};

void TestIconGrabber::initTestCase()
{
    pattern.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    pattern.setGeometry(50, 40, 1000, 800);
    QVERIFY(showExposed(pattern, exposeTimeout));
    QTRY_COMPARE(pattern.mapToGlobal(QPoint(0, 0)), QPoint(50, 40));

    host.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    host.setAttribute(Qt::WA_TranslucentBackground);
    grabber = new IconGrabberView(&host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grabber);
    host.move(300, 200);
    grabber->start();
    QVERIFY(QTest::qWaitForWindowExposed(&host, exposeTimeout));
    QTRY_COMPARE(host.mapToGlobal(QPoint(0, 0)), QPoint(300, 200));
    // With a compositing manager the window is see-through and nothing needs saying.
    QVERIFY(grabber->apertureView()->backdrop().isNull());
    QVERIFY(!grabber->noticeLabel()->isVisible());
}

void TestIconGrabber::init()
{
    pattern.setPattern(shiftedPattern(0));
    pattern.repaint();
    moveGrabberTo(QPoint(300, 200));
}

QRect TestIconGrabber::apertureOnPattern() const
{
    const QRect square = grabber->apertureView()->apertureSquare().toRect();
    return {grabber->apertureView()->mapToGlobal(square.topLeft()) - pattern.mapToGlobal(QPoint(0, 0)),
            square.size()};
}

void TestIconGrabber::verifyShowsPattern(const QImage& image, const QRect& onPattern, int shift)
{
    QCOMPARE(image.size(), onPattern.size());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb expected = patternAt(onPattern.x() + x, onPattern.y() + y, shift);
            if (image.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(image.pixel(x, y), 0, 16)
                                     .arg(expected, 0, 16)));
        }
    }
}

void TestIconGrabber::moveGrabberTo(const QPoint& position)
{
    host.move(position);
    QTRY_COMPARE(host.mapToGlobal(QPoint(0, 0)), position);
}

void TestIconGrabber::snapAndAccept()
{
    QSignalSpy done(grabber, &IconGrabberView::finished);
    grabber->apertureSizeSlider()->setValue(70);
    const QRect onPattern = apertureOnPattern();
    QCOMPARE(onPattern.size(), QSize(70, 70));

    QTest::mouseClick(grabber->captureButton(), Qt::LeftButton);
    const QImage capture = grabber->currentIcon();
    // Exactly the pixels beneath the aperture: nothing of the ring, the buttons or the window.
    verifyShowsPattern(capture, onPattern, 0);
    // The aperture shows its own copy.
    const QImage frozen = grabber->apertureView()->currentImage();
    QVERIFY(frozen.cacheKey() != capture.cacheKey());
    verifyShowsPattern(frozen, onPattern, 0);
    QVERIFY(host.isVisible());

    QTest::mouseClick(grabber->okButton(), Qt::LeftButton);
    QCOMPARE(done.count(), 1);
    verifyShowsPattern(done.at(0).at(0).value<QImage>(), onPattern, 0);
    QVERIFY(!grabber->apertureIsFull());
    grabber->apertureSizeSlider()->setValue(180);
}

void TestIconGrabber::doOverReportsTheSecondCapture()
{
    QSignalSpy done(grabber, &IconGrabberView::finished);
    const QRect first = apertureOnPattern();
    QCOMPARE(first.size(), QSize(180, 180));
    QTest::mouseClick(grabber->captureButton(), Qt::LeftButton);
    verifyShowsPattern(grabber->currentIcon(), first, 0);

    QTest::mouseClick(grabber->captureButton(), Qt::LeftButton); // Do Over
    QVERIFY(grabber->apertureView()->isLive());
    moveGrabberTo(QPoint(437, 263));
    const QRect second = apertureOnPattern();
    QCOMPARE(second.topLeft() - first.topLeft(), QPoint(137, 63));
    QTest::mouseClick(grabber->captureButton(), Qt::LeftButton);
    QTest::mouseClick(grabber->okButton(), Qt::LeftButton);
    QCOMPARE(done.count(), 1);
    verifyShowsPattern(done.at(0).at(0).value<QImage>(), second, 0);
}

void TestIconGrabber::cancelReportsNothing()
{
    QSignalSpy done(grabber, &IconGrabberView::finished);
    QTest::mouseClick(grabber->captureButton(), Qt::LeftButton);
    QTest::keyClick(grabber, Qt::Key_Escape);
    QCOMPARE(done.count(), 1);
    QVERIFY(done.at(0).at(0).value<QImage>().isNull());
    // The capture is kept all the same, until the next one.
    verifyShowsPattern(grabber->currentIcon(), apertureOnPattern(), 0);
    QVERIFY(!grabber->apertureIsFull());
}

void TestIconGrabber::apertureIsSeeThroughThenFrozen()
{
    ApertureView* view = grabber->apertureView();
    const QRect square = view->apertureSquare().toRect();
    const QPoint centre = view->mapToGlobal(square.center());
    const QPoint onPattern = centre - pattern.mapToGlobal(QPoint(0, 0));
    // Live: the screen beneath shows through the disc; the ring lies inside its edge.
    QTRY_COMPARE(screenPixel(centre), patternAt(onPattern.x(), onPattern.y(), 0));
    const QPoint onRing = view->mapToGlobal(QPoint(square.left() + 2, square.center().y()));
    QTRY_COMPARE(screenPixel(onRing), view->borderColor().rgb());

    // Frozen: the disc keeps the snapped picture while what lies beneath changes.
    QTest::keyClick(grabber, Qt::Key_Space);
    QVERIFY(grabber->apertureIsFull());
    QVERIFY(!grabber->currentIcon().isNull());
    // The window hides for the capture: wait until it is back on screen.
    QTRY_COMPARE(screenPixel(onRing), view->borderColor().rgb());
    pattern.setPattern(shiftedPattern(77));
    pattern.repaint();
    const QPoint beside = pattern.mapToGlobal(QPoint(10, 10));
    QTRY_COMPARE(screenPixel(beside), patternAt(10, 10, 77));
    QCOMPARE(screenPixel(centre), patternAt(onPattern.x(), onPattern.y(), 0));

    // Do Over: see-through again, onto the new picture.
    QTest::keyClick(grabber, Qt::Key_Space);
    QTRY_COMPARE(screenPixel(centre), patternAt(onPattern.x(), onPattern.y(), 77));
}

// The test's windows cover a large part of the screen and its checks read the screen: on a display of its
// own, tests running beside it can neither get in its way nor find its windows in their captures.
int main(int argc, char** argv)
{
    return PrivateXServerMain::run<TestIconGrabber>(argc, argv, QStringLiteral("1280x1024"),
                                                    PrivateXServerMain::Managers::WindowAndCompositing);
}
#include "tst_IconGrabber_x11.moc"
