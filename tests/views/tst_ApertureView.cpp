#include "views/ApertureView.h"

#include <QtTest>
#include <cmath>

namespace {

const QColor ground(0, 200, 0);

// What the view paints over a ground of a colour it never uses, on a canvas of its size.
QImage rendered(ApertureView& view)
{
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(ground);
    view.render(&canvas, {}, {}, QWidget::DrawChildren);
    return canvas;
}

// Every pixel says where it is, so a part of it shows where it was taken from.
QImage pattern(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 40));
    return image;
}

} // namespace

class TestApertureView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithTheDefaults();
    void apertureSquare_data();
    void apertureSquare();
    void clearedPictureIsTransparent();
    void drawsARingInsideTheDisc_data();
    void drawsARingInsideTheDisc();
    void failedSnapShowsNothingInside();
    void resetAfterSnapIsLiveAgain();
    void newSizeWaitsForAClear();
    void backdropShowsWhatLiesBeneath();
    void stillPictureStaysBeneathTheAperture_data();
    void stillPictureStaysBeneathTheAperture();
    void stillPictureSnapsWhatItShows_data();
    void stillPictureSnapsWhatItShows();
};

void TestApertureView::startsWithTheDefaults()
{
    ApertureView view(QRect(10, 20, 300, 200), nullptr);
    QCOMPARE(view.apertureSize(), 200);
    QCOMPARE(view.borderWidth(), 1.0f);
    QCOMPARE(view.borderColor(), QColor(Qt::black));
    QCOMPARE(view.currentImage().size(), QSize(200, 200));
    QVERIFY(view.isLive());

    ApertureView odd(QRect(0, 0, 151, 333), nullptr);
    QCOMPARE(odd.apertureSize(), 151);
}

void TestApertureView::apertureSquare_data()
{
    QTest::addColumn<QSizeF>("bounds");
    QTest::addColumn<int>("size");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("even difference") << QSizeF(300, 200) << 100 << QRectF(100, 50, 100, 100);
    QTest::newRow("odd difference: half a point") << QSizeF(300, 200) << 101 << QRectF(99.5, 49.5, 101, 101);
    QTest::newRow("fills the short side") << QSizeF(300, 200) << 200 << QRectF(50, 0, 200, 200);
    QTest::newRow("larger than the view") << QSizeF(100, 100) << 120 << QRectF(-10, -10, 120, 120);
}

void TestApertureView::apertureSquare()
{
    QFETCH(QSizeF, bounds);
    QFETCH(int, size);
    QFETCH(QRectF, expected);
    QCOMPARE(ApertureView::apertureSquare(bounds, size), expected);
    ApertureView view(QRect(QPoint(0, 0), bounds.toSize()), nullptr);
    view.setApertureSize(size);
    QCOMPARE(view.apertureSquare(), expected);
}

void TestApertureView::clearedPictureIsTransparent()
{
    ApertureView view(QRect(0, 0, 120, 90), nullptr);
    view.setApertureSize(64);
    view.clearCurrentImage();
    const QImage image = view.currentImage();
    QCOMPARE(image.size(), QSize(64, 64));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
}

void TestApertureView::drawsARingInsideTheDisc_data()
{
    QTest::addColumn<float>("borderWidth");
    QTest::addColumn<int>("ringPoints"); // how much of the ring shows inside the edge
    QTest::newRow("the grabber's ring: 10 wide, 5 show") << 10.0f << 5;
    QTest::newRow("a thin ring") << 4.0f << 2;
    QTest::newRow("no ring") << 0.0f << 0;
    QTest::newRow("negative: no ring") << -3.0f << 0;
}

void TestApertureView::drawsARingInsideTheDisc()
{
    QFETCH(float, borderWidth);
    QFETCH(int, ringPoints);
    const QColor ring(0x36, 0x16, 0xb6);
    ApertureView view(QRect(0, 0, 300, 200), nullptr);
    view.setApertureSize(100);
    view.setBorderWidth(borderWidth);
    view.setBorderColor(ring);
    view.clearCurrentImage();
    const QImage canvas = rendered(view);

    // Along the middle row the disc runs from x = 100 to x = 200.
    const int row = 100;
    for (int x : {0, 60, 98, 202, 260, 299})
        QCOMPARE(canvas.pixelColor(x, row), ground);
    // Well inside the disc, the transparent picture is copied, not blended: the ground is gone.
    for (int x = 100 + ringPoints + 2; x < 200 - ringPoints - 2; ++x)
        QCOMPARE(qAlpha(canvas.pixel(x, row)), 0);
    // Above and below the disc nothing is drawn.
    QCOMPARE(canvas.pixelColor(150, 10), ground);
    QCOMPARE(canvas.pixelColor(150, 190), ground);
    for (int i = 1; i < ringPoints - 1; ++i) {
        QCOMPARE(canvas.pixelColor(100 + i, row), ring);
        QCOMPARE(canvas.pixelColor(199 - i, row), ring);
        QCOMPARE(canvas.pixelColor(150, 50 + i), ring);
    }
    if (ringPoints == 0) {
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                QVERIFY(canvas.pixelColor(x, y) != ring);
    }
}

void TestApertureView::failedSnapShowsNothingInside()
{
    // Off any X server nothing can be captured.
    ApertureView view(QRect(0, 0, 200, 200), nullptr);
    view.setBorderWidth(0);
    QVERIFY(view.snap().isNull());
    QVERIFY(view.currentImage().isNull());
    QVERIFY(!view.isLive());
    const QImage canvas = rendered(view);
    QCOMPARE(canvas.pixelColor(100, 100), ground);
}

void TestApertureView::resetAfterSnapIsLiveAgain()
{
    ApertureView view(QRect(0, 0, 200, 200), nullptr);
    view.setApertureSize(150);
    view.clearCurrentImage();
    view.snap();
    view.reset();
    QVERIFY(view.isLive());
    QCOMPARE(view.apertureSize(), 150);
    QCOMPARE(view.currentImage().size(), QSize(150, 150));
    QCOMPARE(qAlpha(rendered(view).pixel(100, 100)), 0);
}

void TestApertureView::newSizeWaitsForAClear()
{
    ApertureView view(QRect(0, 0, 200, 200), nullptr);
    const qint64 before = view.currentImage().cacheKey();
    view.setApertureSize(90);
    view.setBorderWidth(6);
    QCOMPARE(view.currentImage().cacheKey(), before);
    QCOMPARE(view.currentImage().size(), QSize(200, 200));
    // The old transparent picture is drawn into the new, smaller square.
    const QImage canvas = rendered(view);
    QCOMPARE(canvas.pixelColor(100 - 50, 100), ground);
    QCOMPARE(qAlpha(canvas.pixel(100, 100)), 0);
}

void TestApertureView::backdropShowsWhatLiesBeneath()
{
    QWidget window;
    window.setGeometry(40, 30, 400, 300);
    ApertureView view(QRect(50, 20, 200, 200), &window);
    view.setApertureSize(100);
    view.setBorderWidth(0);
    view.clearCurrentImage();
    const QImage screen = pattern(QSize(800, 600));
    view.setBackdrop(screen, QPoint(0, 0));

    const QPoint global = view.mapToGlobal(QPoint(0, 0));
    const QImage canvas = rendered(view);
    for (const QPoint at : {QPoint(100, 100), QPoint(60, 100), QPoint(100, 140), QPoint(130, 80)})
        QCOMPARE(canvas.pixel(at), screen.pixel(global + at));
    QCOMPARE(canvas.pixelColor(10, 10), ground);

    // It follows the window.
    window.move(140, 90);
    const QPoint moved = view.mapToGlobal(QPoint(0, 0));
    QCOMPARE(moved, global + QPoint(100, 60));
    QCOMPARE(rendered(view).pixel(100, 100), screen.pixel(moved + QPoint(100, 100)));

    // A screen whose top-left is elsewhere is placed by its origin.
    view.setBackdrop(screen, QPoint(-20, 10));
    QCOMPARE(rendered(view).pixel(100, 100), screen.pixel(moved + QPoint(100, 100) - QPoint(-20, 10)));

    // A frozen capture wins over the backdrop, and without a backdrop the disc is see-through again.
    view.snap();
    QCOMPARE(rendered(view).pixelColor(100, 100), ground);
    view.reset();
    view.setBackdrop(QImage(), QPoint());
    QCOMPARE(qAlpha(rendered(view).pixel(100, 100)), 0);
}

void TestApertureView::stillPictureStaysBeneathTheAperture_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<int>("grownSize");
    QTest::addColumn<QRect>("expected");

    // A 200 × 200 view over a picture of 600 × 400 points: an aperture of 100 starts at (250, 150).
    QTest::newRow("middle") << 1.0 << QPoint() << 100 << QRect(250, 150, 100, 100);
    QTest::newRow("moved") << 1.0 << QPoint(-30, 12) << 100 << QRect(220, 162, 100, 100);
    QTest::newRow("held at the top-left") << 1.0 << QPoint(-1000, -1000) << 100 << QRect(0, 0, 100, 100);
    QTest::newRow("held at the bottom-right")
        << 1.0 << QPoint(1000, 1000) << 100 << QRect(500, 300, 100, 100);
    // Grown at the edge, the aperture takes the picture's edge rows and no more.
    QTest::newRow("grown at the right edge") << 1.0 << QPoint(1000, 0) << 180 << QRect(420, 110, 180, 180);
    QTest::newRow("grown, odd size, top edge") << 1.0 << QPoint(0, -1000) << 151 << QRect(224, 0, 151, 151);
    // A screen of two pixels a point: the aperture takes twice as many pixels a side, and a move of a
    // point is two of them.
    QTest::newRow("scale 2, middle") << 2.0 << QPoint() << 100 << QRect(500, 300, 200, 200);
    QTest::newRow("scale 2, moved") << 2.0 << QPoint(-30, 12) << 100 << QRect(440, 324, 200, 200);
    QTest::newRow("scale 2, held at the bottom-right")
        << 2.0 << QPoint(1000, 1000) << 100 << QRect(1000, 600, 200, 200);
    QTest::newRow("scale 2, grown at the right edge")
        << 2.0 << QPoint(1000, 0) << 180 << QRect(840, 220, 360, 360);
    QTest::newRow("scale 2, grown, odd size, top edge")
        << 2.0 << QPoint(0, -1000) << 151 << QRect(449, 0, 302, 302);
}

void TestApertureView::stillPictureStaysBeneathTheAperture()
{
    QFETCH(qreal, scale);
    QFETCH(QPoint, move);
    QFETCH(int, grownSize);
    QFETCH(QRect, expected);
    ApertureView view(QRect(0, 0, 200, 200), nullptr);
    view.setApertureSize(100);
    QImage picture = pattern((QSizeF(600, 400) * scale).toSize());
    picture.setDevicePixelRatio(scale);
    view.setStillPicture(picture);
    view.moveStillPicture(move);
    view.setApertureSize(grownSize);
    QCOMPARE(view.stillPictureArea(), expected);
    const QImage capture = view.snap();
    QCOMPARE(capture.devicePixelRatio(), 1.0);
    QImage taken = picture.copy(expected).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    taken.setDevicePixelRatio(1);
    QCOMPARE(capture, taken);
}

void TestApertureView::stillPictureSnapsWhatItShows_data()
{
    QTest::addColumn<qreal>("scale");

    QTest::newRow("a pixel a point") << 1.0;
    QTest::newRow("two pixels a point") << 2.0;
}

void TestApertureView::stillPictureSnapsWhatItShows()
{
    QFETCH(qreal, scale);
    ApertureView view(QRect(0, 0, 200, 200), nullptr);
    view.setApertureSize(101);
    view.setBorderWidth(0);
    view.clearCurrentImage();
    QImage picture = pattern((QSizeF(640, 480) * scale).toSize());
    picture.setDevicePixelRatio(scale);
    view.setStillPicture(picture);
    view.moveStillPicture(QPoint(17, -9));
    const QRect area = view.stillPictureArea();
    const int side = qRound(101 * scale);
    QCOMPARE(area.size(), QSize(side, side));
    // One to one on a screen of the picture's scale: the view's pixel at the aperture's first pixel and
    // everywhere inside the disc is the picture's pixel the snap takes there.
    QImage canvas((QSizeF(view.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(ground);
    view.render(&canvas, {}, {}, QWidget::DrawChildren);
    const QPoint first = QPoint(1, 1) * static_cast<int>(std::floor(49.5 * scale));
    for (const QPoint at : {QPoint(50, 50), QPoint(20, 50), QPoint(80, 50), QPoint(50, 20), QPoint(50, 80)})
        QCOMPARE(canvas.pixel(first + at * scale), picture.pixel(area.topLeft() + at * scale));
    const QImage capture = view.snap();
    QCOMPARE(capture.size(), QSize(side, side));
    QImage taken = picture.copy(area);
    taken.setDevicePixelRatio(1);
    QCOMPARE(capture.convertToFormat(QImage::Format_RGB32), taken);

    // Without the picture the aperture is see-through again once reset.
    view.setStillPicture(QImage());
    view.reset();
    QCOMPARE(qAlpha(rendered(view).pixel(100, 100)), 0);
}

QTEST_MAIN(TestApertureView)
#include "tst_ApertureView.moc"
