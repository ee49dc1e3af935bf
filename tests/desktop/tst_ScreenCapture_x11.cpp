#include "ScreenPattern.h"
#include "ScreenPixel.h"
#include "desktop/ScreenCapture.h"

#include <QPainter>
#include <QRasterWindow>
#include <QtTest>

namespace {

constexpr ScreenPattern known(100);

class PatternWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).drawImage(0, 0, known.image(QRect(QPoint(0, 0), size())));
    }
};

// The application's own window: a flat colour that appears nowhere in the pattern.
class CoverWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()), Qt::magenta);
    }
};

// Stays above the windows other tests may open on the same display meanwhile, in the bottom-left corner
// where a window manager puts new windows last (the capture test of the views has the bottom-right one);
// the cover, shown last, lies above the pattern.
void place(QWindow& window, const QRect& geometry)
{
    window.setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setGeometry(geometry);
    window.show();
}

} // namespace

class TestScreenCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void capturesWhatLiesBeneath_data();
    void capturesWhatLiesBeneath();
    void narrowAreas_data();
    void narrowAreas();
    void unavailableInAWaylandSession();
    void hiddenWindowStaysHidden();

private:
    PatternWindow pattern;
    CoverWindow cover;
};

void TestScreenCapture::initTestCase()
{
    QVERIFY(ScreenCapture::screenCaptureAvailable());
    place(pattern, QRect(40, 660, 400, 300));
    QVERIFY(QTest::qWaitForWindowExposed(&pattern));
    place(cover, QRect(100, 720, 200, 150));
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    // Both windows must sit where asked for the expected pixels to be worked out.
    QTRY_COMPARE(pattern.mapToGlobal(QPoint(0, 0)), QPoint(40, 660));
    QTRY_COMPARE(cover.mapToGlobal(QPoint(0, 0)), QPoint(100, 720));
    // The screen shows the window (the compositor may lag behind the window's own exposure).
    QTRY_COMPARE(screenPixel(cover.mapToGlobal(QPoint(1, 1))), qRgb(255, 0, 255));
}

void TestScreenCapture::capturesWhatLiesBeneath_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRect>("onPattern"); // the area expected, in the pattern window's coordinates
    QTest::newRow("zero rectangle: the whole window") << QRectF() << QRect(60, 60, 200, 150);
    QTest::newRow("an area inside") << QRectF(10, 20, 60, 40) << QRect(70, 80, 60, 40);
    // The first pixel is the one under the area's top-left corner; the picture is as large as the area.
    QTest::newRow("fractions: as many pixels as the size")
        << QRectF(10.5, 20.25, 59, 39.5) << QRect(70, 80, 59, 40);
    QTest::newRow("an odd square at half a pixel") << QRectF(10.5, 20.5, 71, 71) << QRect(70, 80, 71, 71);
    QTest::newRow("two pixels wide") << QRectF(0, 0, 2, 30) << QRect(60, 60, 2, 30);
}

void TestScreenCapture::capturesWhatLiesBeneath()
{
    QFETCH(QRectF, rect);
    QFETCH(QRect, onPattern);
    const QImage shot = ScreenCapture::partialScreenCapture(&cover, rect);
    QCOMPARE(shot.size(), onPattern.size());
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb expected = known.at(onPattern.x() + x, onPattern.y() + y);
            if (shot.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shot.pixel(x, y), 0, 16)
                                     .arg(expected, 0, 16)));
        }
    }
    // The window is back, where it was.
    QVERIFY(cover.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    QTRY_COMPARE(screenPixel(cover.mapToGlobal(QPoint(1, 1))), qRgb(255, 0, 255));
    QTRY_COMPARE(cover.mapToGlobal(QPoint(0, 0)), QPoint(100, 720));
}

void TestScreenCapture::narrowAreas_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("one pixel wide") << QRectF(5, 5, 1, 40);
    QTest::newRow("no width") << QRectF(5, 5, 0, 40);
    QTest::newRow("no height") << QRectF(5, 5, 40, 0);
}

void TestScreenCapture::narrowAreas()
{
    QFETCH(QRectF, rect);
    QVERIFY(ScreenCapture::partialScreenCapture(&cover, rect).isNull());
    QVERIFY(cover.isVisible());
    QVERIFY(ScreenCapture::partialScreenCapture(nullptr, QRectF()).isNull());
}

void TestScreenCapture::unavailableInAWaylandSession()
{
    // Through XWayland the X server would show black for every window that is not an X11 client's.
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    const bool available = ScreenCapture::screenCaptureAvailable();
    const QImage shot = ScreenCapture::partialScreenCapture(&cover, QRectF());
    qunsetenv("WAYLAND_DISPLAY");
    QVERIFY(!available);
    QVERIFY(shot.isNull());
    QVERIFY(cover.isVisible());
    QVERIFY(ScreenCapture::screenCaptureAvailable());
}

void TestScreenCapture::hiddenWindowStaysHidden()
{
    // A hidden window covers nothing: the picture is the pattern, and the window is not shown by it.
    cover.hide();
    const QImage shot = ScreenCapture::partialScreenCapture(&cover, QRectF(0, 0, 20, 10));
    QCOMPARE(shot.size(), QSize(20, 10));
    QCOMPARE(shot.pixel(0, 0), known.at(60, 60));
    QCOMPARE(shot.pixel(19, 9), known.at(79, 69));
    QVERIFY(!cover.isVisible());
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    QTRY_COMPARE(screenPixel(cover.mapToGlobal(QPoint(1, 1))), qRgb(255, 0, 255));
}

QTEST_MAIN(TestScreenCapture)
#include "tst_ScreenCapture_x11.moc"
