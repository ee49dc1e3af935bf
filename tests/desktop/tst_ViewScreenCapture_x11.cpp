/*
 * Tests on X11 that ViewScreenCapture::partialScreenCapture gives what lies on screen beneath a
 * window or one of its subviews. A pattern window sits under a magenta cover window, which holds a
 * cyan panel and a dark yellow nested widget. Every captured pixel must equal the pattern pixel at
 * the matching place, so none of the cover's own colours may show. The window must also be shown
 * again afterwards. Bad arguments must give a null image.
 */
#include "PatternWidget.h"
#include "ScreenPixel.h"
#include "desktop/ViewScreenCapture.h"

#include <QWidget>
#include <QtTest>

namespace {

// A window of flat colours: none of them appears in the pattern.
QWidget* colouredWidget(QWidget* parent, const QColor& colour)
{
    // Without setAutoFillBackground, the palette's Window colour would not be painted, and the
    // parent's colour would show through.
    auto* widget = new QWidget(parent);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    return widget;
}

// Above other tests' windows, in the bottom-right corner (the core capture test has the bottom-left one).
void place(QWidget& window, const QRect& geometry)
{
    // Frameless, so the geometry is the visible area. Stays on top, so no other window hides the
    // pattern or the cover.
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setGeometry(geometry);
    window.show();
}

} // namespace

class TestViewScreenCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void capturesBeneathTheView_data();
    void capturesBeneathTheView();
    void refusesWhatCannotBeCaptured();

private:
    PatternWidget pattern{ScreenPattern(100)};
    QWidget cover;
    QWidget* panel = nullptr;  // at (20, 30) in the window
    QWidget* nested = nullptr; // at (5, 10) in the panel
};

void TestViewScreenCapture::initTestCase()
{
    // The pattern is placed and exposed before the cover, so the cover lies above it.
    place(pattern, QRect(820, 660, 420, 320));
    QVERIFY(QTest::qWaitForWindowExposed(&pattern));
    QPalette palette = cover.palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    cover.setPalette(palette);
    panel = colouredWidget(&cover, Qt::cyan);
    panel->setGeometry(20, 30, 120, 90);
    nested = colouredWidget(panel, Qt::darkYellow);
    nested->setGeometry(5, 10, 50, 40);
    place(cover, QRect(870, 710, 200, 150));
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    // The window manager may still move a window after it is exposed, and the expected pixels
    // depend on exact global positions.
    QTRY_COMPARE(pattern.mapToGlobal(QPoint(0, 0)), QPoint(820, 660));
    QTRY_COMPARE(cover.mapToGlobal(QPoint(0, 0)), QPoint(870, 710));
    // The screen shows the window (the compositor may lag behind the window's own exposure).
    QTRY_COMPARE(screenPixel(cover.mapToGlobal(QPoint(1, 1))), qRgb(255, 0, 255));
}

void TestViewScreenCapture::capturesBeneathTheView_data()
{
    // The cover's top-left lies at (50, 50) of the pattern.
    QTest::addColumn<int>("viewIndex"); // 0: none (the window), 1: the panel, 2: the view inside the panel
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRect>("onPattern");
    QTest::newRow("no view, zero rectangle: the window") << 0 << QRectF() << QRect(50, 50, 200, 150);
    QTest::newRow("no view, an area") << 0 << QRectF(25, 40, 30, 20) << QRect(75, 90, 30, 20);
    // The panel's (20, 30) in the cover adds to the cover's (50, 50) on the pattern, giving (70,
    // 80).
    QTest::newRow("subview, zero rectangle: its area") << 1 << QRectF() << QRect(70, 80, 120, 90);
    // Area (5, 10) in the panel plus the panel's (70, 80) gives (75, 90), the same place as area
    // (25, 40) of the window.
    QTest::newRow("subview, an area: same place as in the window")
        << 1 << QRectF(5, 10, 30, 20) << QRect(75, 90, 30, 20);
    QTest::newRow("nested view, zero rectangle") << 2 << QRectF() << QRect(75, 90, 50, 40);
    // The nested view lies at (75, 90) on the pattern, so its area (1, 2) lands at (76, 92).
    QTest::newRow("nested view, an area") << 2 << QRectF(1, 2, 10, 8) << QRect(76, 92, 10, 8);
}

void TestViewScreenCapture::capturesBeneathTheView()
{
    QFETCH(int, viewIndex);
    QFETCH(QRectF, rect);
    QFETCH(QRect, onPattern);
    // Indexed by the viewIndex column: 0 passes no view.
    QWidget* views[] = {nullptr, panel, nested};
    const QImage shot = ViewScreenCapture::partialScreenCapture(&cover, views[viewIndex], rect);
    QCOMPARE(shot.size(), onPattern.size());
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // On a mismatch, the message gives both windows' global positions, so that a shifted
            // capture can be told from a wrong colour.
            const QRgb expected = pattern.pattern().at(onPattern.x() + x, onPattern.y() + y);
            if (shot.pixel(x, y) != expected)
                QFAIL(qPrintable(
                    QStringLiteral("pixel (%1, %2) is %3, expected %4; window at %5, %6, pattern at %7, %8")
                        .arg(x)
                        .arg(y)
                        .arg(shot.pixel(x, y), 0, 16)
                        .arg(expected, 0, 16)
                        .arg(cover.mapToGlobal(QPoint(0, 0)).x())
                        .arg(cover.mapToGlobal(QPoint(0, 0)).y())
                        .arg(pattern.mapToGlobal(QPoint(0, 0)).x())
                        .arg(pattern.mapToGlobal(QPoint(0, 0)).y())));
        }
    }
    // The window and its views are shown again.
    QVERIFY(cover.isVisible());
    QVERIFY(nested->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    // Waits until the screen shows the cover again, so the next row starts from the same scene.
    QTRY_COMPARE(screenPixel(cover.mapToGlobal(QPoint(1, 1))), qRgb(255, 0, 255));
}

void TestViewScreenCapture::refusesWhatCannotBeCaptured()
{
    // With no window, nothing is captured.
    QVERIFY(ViewScreenCapture::partialScreenCapture(nullptr, panel, QRectF()).isNull());
    // A one-pixel-wide area of the panel also gives a null image.
    QVERIFY(ViewScreenCapture::partialScreenCapture(&cover, panel, QRectF(0, 0, 1, 30)).isNull());
    QWidget stranger;
    // A widget outside the cover's tree is refused.
    QVERIFY(ViewScreenCapture::partialScreenCapture(&cover, &stranger, QRectF()).isNull());
    // Refusing leaves the window shown.
    QVERIFY(cover.isVisible());
}

QTEST_MAIN(TestViewScreenCapture)
#include "tst_ViewScreenCapture_x11.moc"
