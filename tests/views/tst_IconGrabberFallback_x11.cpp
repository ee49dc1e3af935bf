#include "DisplayManagers.h"
#include "PatternWidget.h"
#include "PrivateXServerMain.h"
#include "ScreenPixel.h"
#include "views/ApertureView.h"
#include "views/IconGrabberView.h"
#include "views/SoundButton.h"

#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window manager on a busy machine may take a while to map a window; waiting longer costs nothing when
// it is quick.
constexpr int exposeTimeout = 30000;

constexpr ScreenPattern known(90);

} // namespace

// Without a compositing manager a see-through window would show black where it paints nothing. The
// grabber then shows a still picture of the screen, taken when it opens, and says so. The shared test
// display has a compositing manager, so this test runs on an X server of its own that has none (see
// main()).
class TestIconGrabberFallback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutCompositor();
};

void TestIconGrabberFallback::withoutCompositor()
{
    PatternWidget pattern(known);
    pattern.setGeometry(20, 20, 960, 720);
    QVERIFY(showExposed(pattern, exposeTimeout));
    QTRY_COMPARE(pattern.mapToGlobal(QPoint(0, 0)), QPoint(20, 20));

    QWidget host;
    host.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    host.setAttribute(Qt::WA_TranslucentBackground);
    auto* grabber = new IconGrabberView(&host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grabber);
    host.move(200, 150);
    grabber->start();
    QVERIFY(QTest::qWaitForWindowExposed(&host, exposeTimeout));
    QTRY_COMPARE(host.mapToGlobal(QPoint(0, 0)), QPoint(200, 150));

    // The user is told, and the grabber holds a picture of the whole screen.
    QVERIFY(grabber->noticeLabel()->isVisible());
    QVERIFY(!grabber->noticeLabel()->text().isEmpty());
    QCOMPARE(grabber->apertureView()->backdrop().size(), QSize(1024, 768));

    ApertureView* view = grabber->apertureView();
    const QPoint centre = view->apertureSquare().toRect().center();
    const QPoint corner(3, 3); // outside the disc
    const auto verifyBeneath = [&](const QPoint& inView) {
        const QPoint global = view->mapToGlobal(inView);
        const QPoint onPattern = global - pattern.mapToGlobal(QPoint(0, 0));
        QTRY_COMPARE(screenPixel(global), known.at(onPattern.x(), onPattern.y()));
    };
    verifyBeneath(centre);
    verifyBeneath(corner);

    // The picture follows the window as it moves.
    host.move(331, 207);
    QTRY_COMPARE(host.mapToGlobal(QPoint(0, 0)), QPoint(331, 207));
    verifyBeneath(centre);
    verifyBeneath(corner);

    // A snap still pictures the screen itself.
    grabber->captureButton()->click();
    const QImage capture = grabber->currentIcon();
    const QRect square = view->apertureSquare().toRect();
    const QPoint origin = view->mapToGlobal(square.topLeft()) - pattern.mapToGlobal(QPoint(0, 0));
    QCOMPARE(capture.size(), square.size());
    for (int y = 0; y < capture.height(); y += 7)
        for (int x = 0; x < capture.width(); x += 7)
            QCOMPARE(capture.pixel(x, y), known.at(origin.x() + x, origin.y() + y));

    // Leaving lets the picture go.
    grabber->cancelButton()->click();
    QVERIFY(view->backdrop().isNull());
}

int main(int argc, char** argv)
{
    return PrivateXServerMain::run<TestIconGrabberFallback>(argc, argv, QStringLiteral("1024x768"),
                                                            PrivateXServerMain::Managers::None);
}
#include "tst_IconGrabberFallback_x11.moc"
