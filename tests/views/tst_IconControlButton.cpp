#include "../app/ScriptedAlerts.h"
#include "views/IconControlButton.h"

#include <QBuffer>
#include <QDropEvent>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QImage solidImage(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? bytes : QByteArray();
}

// What the button paints, on a transparent canvas of its size.
QImage rendered(IconControlButton& button)
{
    QImage canvas(button.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    button.render(&canvas, {}, {}, QWidget::DrawChildren);
    return canvas;
}

// A button with a scripted alerts stand-in and a spy on what it hands on.
struct DropFixture
{
    ScriptedAlerts alerts;
    IconControlButton button;
    QSignalSpy handed{&button, &IconControlButton::updateIconForCurrentLink};

    DropFixture()
    {
        button.resize(80, 80);
        button.setAlerts(&alerts);
    }

    // Sends a real enter and drop with mimeData; true when the drop was accepted.
    bool drop(const QMimeData& mimeData, Qt::DropActions actions = Qt::CopyAction)
    {
        const QPointF centre(40, 40);
        QDragEnterEvent enter(centre.toPoint(), actions, &mimeData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(centre, actions, &mimeData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &drop);
        return drop.isAccepted();
    }
};

} // namespace

class TestIconControlButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithoutImageOrRing()
    {
        IconControlButton button;
        QVERIFY(button.image().isNull());
        QCOMPARE(button.borderWidth(), 0.0f);
        QCOMPARE(button.borderColor(), QColor(Qt::black));
        QVERIFY(button.acceptDrops());
    }

    void iconSquare_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("wide") << QSizeF(100, 60) << QRectF(20, 0, 60, 60);
        QTest::newRow("tall") << QSizeF(60, 100) << QRectF(0, 20, 60, 60);
        QTest::newRow("square") << QSizeF(80, 80) << QRectF(0, 0, 80, 80);
    }

    void iconSquare()
    {
        QFETCH(QSizeF, size);
        QFETCH(QRectF, expected);
        QCOMPARE(IconControlButton::iconSquare(size), expected);
    }

    void paintsTheImageInsideTheDiscAndTheRingOverItsRim()
    {
        IconControlButton button;
        button.resize(100, 60);
        // A non-square image is stretched into the square before it is cut to the disc.
        button.setImage(solidImage({10, 40}, Qt::red));
        button.setBorderColor(Qt::blue);
        button.setBorderWidth(5.0f);
        const QImage canvas = rendered(button);
        QCOMPARE(canvas.pixelColor(50, 30), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(25, 30), QColor(Qt::red));
        // Only the inner 2.5 points of the ring show, just inside the disc's edge (x from 20).
        QCOMPARE(canvas.pixelColor(21, 30), QColor(Qt::blue));
        QCOMPARE(canvas.pixelColor(78, 30), QColor(Qt::blue));
        QCOMPARE(canvas.pixelColor(19, 30).alpha(), 0);
        QCOMPARE(canvas.pixelColor(5, 5).alpha(), 0);
        // The corners of the square lie outside the disc.
        QCOMPARE(canvas.pixelColor(22, 2).alpha(), 0);
    }

    void withoutImageOnlyTheRing()
    {
        IconControlButton button;
        button.resize(80, 80);
        button.setBorderWidth(5.0f);
        button.setBorderColor(QColor(0x36, 0x16, 0xb6));
        const QImage canvas = rendered(button);
        QCOMPARE(canvas.pixelColor(1, 40), QColor(0x36, 0x16, 0xb6));
        QCOMPARE(canvas.pixelColor(40, 40).alpha(), 0);
    }

    void noRingAtWidthZeroWhateverTheColour()
    {
        IconControlButton button;
        button.resize(80, 80);
        button.setImage(solidImage({8, 8}, Qt::green));
        button.setBorderColor(Qt::blue);
        const QImage canvas = rendered(button);
        QCOMPARE(canvas.pixelColor(1, 40), QColor(Qt::green));
        QCOMPARE(canvas.pixelColor(40, 40), QColor(Qt::green));
    }

    void imageDataDrops_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("TIFF") << u"image/tiff"_s << QByteArray("tiff");
        QTest::newRow("PNG") << u"image/png"_s << QByteArray("png");
        QTest::newRow("JPEG") << u"image/jpeg"_s << QByteArray("jpeg");
    }

    void imageDataDrops()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, format);
        DropFixture f;
        QMimeData mimeData;
        const QByteArray bytes = encoded(solidImage({12, 9}, Qt::white), format.constData());
        QVERIFY2(!bytes.isEmpty(), "no image writer for the format");
        mimeData.setData(type, bytes);
        QVERIFY(f.drop(mimeData));
        QCOMPARE(f.handed.count(), 1);
        QCOMPARE(f.handed.at(0).at(0).value<QImage>().size(), QSize(12, 9));
        QVERIFY(f.alerts.asked.isEmpty());
    }

    void inProcessImageDrops()
    {
        DropFixture f;
        QMimeData mimeData;
        mimeData.setImageData(solidImage({5, 7}, Qt::red));
        QVERIFY(f.drop(mimeData));
        QCOMPARE(f.handed.count(), 1);
        QCOMPARE(f.handed.at(0).at(0).value<QImage>().pixelColor(2, 2), QColor(Qt::red));
    }

    void imageDataWinsOverFiles()
    {
        DropFixture f;
        QMimeData mimeData;
        mimeData.setData(u"image/tiff"_s, encoded(solidImage({3, 3}, Qt::green), "tiff"));
        mimeData.setData(u"text/uri-list"_s, "file:///nonexistent/file.png\n");
        QVERIFY(f.drop(mimeData));
        QCOMPARE(f.handed.count(), 1);
        QCOMPARE(f.handed.at(0).at(0).value<QImage>().size(), QSize(3, 3));
        QVERIFY(f.alerts.asked.isEmpty());
    }

    void onlyTheFirstDroppedFileIsUsed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString first = dir.filePath(u"first icon.png"_s);
        const QString second = dir.filePath(u"second.png"_s);
        QVERIFY(solidImage({20, 10}, Qt::red).save(first));
        QVERIFY(solidImage({30, 30}, Qt::blue).save(second));
        DropFixture f;
        QMimeData mimeData;
        mimeData.setData(u"text/uri-list"_s, "# from the file manager\r\n" +
                                                 QUrl::fromLocalFile(first).toEncoded() + "\r\n" +
                                                 QUrl::fromLocalFile(second).toEncoded() + "\r\n");
        QVERIFY(f.drop(mimeData));
        QCOMPARE(f.handed.count(), 1);
        QCOMPARE(f.handed.at(0).at(0).value<QImage>().size(), QSize(20, 10));
    }

    void unreadableFileIsReportedWithItsPath()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"notes 100%.txt"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just words\n");
        file.close();
        DropFixture f;
        f.alerts.answers = {1};
        QMimeData mimeData;
        mimeData.setData(u"text/uri-list"_s, QUrl::fromLocalFile(path).toEncoded());
        QVERIFY(!f.drop(mimeData));
        QCOMPARE(f.handed.count(), 0);
        QCOMPARE(f.alerts.asked.size(), 1);
        QCOMPARE(f.alerts.asked.at(0).title, u"File Reading Error"_s);
        QCOMPARE(f.alerts.asked.at(0).informativeText,
                 u"Sorry, but I failed to open the file at \"%1\""_s.arg(path));
        QVERIFY(f.alerts.asked.at(0).buttons.isEmpty());
    }

    void unreadableImageDataIsAPasteError()
    {
        DropFixture f;
        f.alerts.answers = {1};
        QMimeData mimeData;
        mimeData.setData(u"image/tiff"_s, "not a tiff at all");
        QVERIFY(!f.drop(mimeData));
        QCOMPARE(f.handed.count(), 0);
        QCOMPARE(f.alerts.asked.size(), 1);
        QCOMPARE(f.alerts.asked.at(0).title, u"Paste Error"_s);
        QCOMPARE(f.alerts.asked.at(0).informativeText, u"Sorry, but the past operation failed"_s);
    }

    void dragsWithoutAnImageOrFileAreRefusedOnEntry_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("plain text") << u"text/plain"_s << QByteArray("hello");
        QTest::newRow("web address") << u"text/uri-list"_s << QByteArray("http://x.example/icon.png");
        QTest::newRow("comment only") << u"text/uri-list"_s << QByteArray("#file:///tmp/a.png");
    }

    void dragsWithoutAnImageOrFileAreRefusedOnEntry()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, data);
        DropFixture f;
        QMimeData mimeData;
        mimeData.setData(type, data);
        QVERIFY(!f.drop(mimeData));
        QCOMPARE(f.handed.count(), 0);
        QVERIFY(f.alerts.asked.isEmpty());
    }

    void anImageTypeWithoutDataIsAPasteError()
    {
        DropFixture f;
        f.alerts.answers = {1};
        QMimeData mimeData;
        mimeData.setData(u"image/png"_s, QByteArray());
        QVERIFY(!f.drop(mimeData));
        QCOMPARE(f.handed.count(), 0);
        QCOMPARE(f.alerts.asked.size(), 1);
        QCOMPARE(f.alerts.asked.at(0).title, u"Paste Error"_s);
    }
};

QTEST_MAIN(TestIconControlButton)
#include "tst_IconControlButton.moc"
