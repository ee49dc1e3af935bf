#include "desktop/ScreenCapture.h"

#include <QGuiApplication>
#include <QRasterWindow>
#include <QTest>

// Off X11 there is no screen to picture: capture says so, and gives null rather than a black picture.
class TestScreenCaptureOffscreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captureUnavailableOffscreen()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QVERIFY(!ScreenCapture::screenCaptureAvailable());
        QRasterWindow window;
        window.resize(50, 50);
        window.show();
        QVERIFY(ScreenCapture::partialScreenCapture(&window, QRectF()).isNull());
        QVERIFY(ScreenCapture::partialScreenCapture(nullptr, QRectF(0, 0, 10, 10)).isNull());
    }
};

QTEST_MAIN(TestScreenCaptureOffscreen)
#include "tst_ScreenCapture.moc"
