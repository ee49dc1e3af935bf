/*
 * Tests IconControlButton: how it works out its icon square, how it paints an image cut to a disc
 * with an optional ring, and how it takes drops. A DropFixture gives the button a ScriptedAlerts
 * object, which records each alert asked for and answers from a scripted list, and spies on
 * imageDropped, which carries the accepted image. Drops are sent as real enter and drop events.
 * Image data in a drag comes before a dropped file. Bytes and files are read by their content,
 * taking the largest picture of an icon file and refusing oversized pictures. Each failing drop
 * here after entry raises one alert.
 */
#include "ScriptedAlerts.h"
#include "WebIconFixtures.h"
#include "views/IconControlButton.h"

#include <QBuffer>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QImage solidImage(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte went in; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // An empty result means no writer exists for the format, which the caller turns into a clear
    // failure instead of dropping empty data.
    return writer.write(image) ? bytes : QByteArray();
}

// What the button paints, on a transparent canvas of its size.
QImage rendered(IconControlButton& button)
{
    // The canvas starts fully transparent, so any pixel the button leaves unpainted reads with
    // alpha 0.
    QImage canvas(button.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    button.render(&canvas, {}, {}, QWidget::DrawChildren);
    return canvas;
}

// A button with a scripted alerts stand-in and a spy on what it hands on.
struct DropFixture
{
    // alerts is declared before button, so it is destroyed after it; the button is given its
    // address.
    ScriptedAlerts alerts;
    IconControlButton button;
    QSignalSpy handed{&button, &IconControlButton::imageDropped};

    DropFixture()
    {
        button.resize(80, 80);
        button.setAlerts(&alerts);
    }

    // Sends a real enter and drop with mimeData; true when the drop was accepted.
    bool drop(const QMimeData& mimeData, Qt::DropActions actions = Qt::CopyAction,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF centre(40, 40);
        // The enter event comes first, as in a real drag; a refusal here ends the drop, and the
        // drop event is never sent.
        QDragEnterEvent enter(centre.toPoint(), actions, &mimeData, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&button, &enter);
        enteredAs = enter.dropAction();
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(centre, actions, &mimeData, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&button, &drop);
        droppedAs = drop.dropAction();
        return drop.isAccepted();
    }

    // A drop of the file at path, as a file manager offers it.
    bool dropFile(const QString& path)
    {
        QMimeData mimeData;
        // A file manager offers a file as an encoded file URL per line, ended by CR LF.
        mimeData.setData(u"text/uri-list"_s, QUrl::fromLocalFile(path).toEncoded() + "\r\n");
        return drop(mimeData);
    }

    // Both start as IgnoreAction; droppedAs keeps it when entry was refused.
    Qt::DropAction enteredAs = Qt::IgnoreAction;
    Qt::DropAction droppedAs = Qt::IgnoreAction;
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
        // A new button has no image, a ring width of 0 and a black ring colour, and accepts drops
        // from the start.
        QCOMPARE(button.borderWidth(), 0.0f);
        QCOMPARE(button.borderColor(), QColor(Qt::black));
        QVERIFY(button.acceptDrops());
    }

    void iconSquare_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("expected");
        // Worked: a 100 by 60 area gives the largest square, 60 a side, centred at x = (100 − 60)
        // / 2 = 20.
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
        // The disc in a 100×60 button is centred at (50, 30) with radius 30, so on the middle row
        // it runs from x 20 to 80.
        QCOMPARE(canvas.pixelColor(50, 30), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(25, 30), QColor(Qt::red));
        // Only the inner 2.5 points of the ring show, just inside the disc's edge (x from 20).
        QCOMPARE(canvas.pixelColor(21, 30), QColor(Qt::blue));
        // Worked: (78, 30) lies 2 inside the right edge at 80, within the visible 2.5 of ring,
        // while (25, 30) lies 5 inside and shows the image.
        QCOMPARE(canvas.pixelColor(78, 30), QColor(Qt::blue));
        QCOMPARE(canvas.pixelColor(19, 30).alpha(), 0);
        // (5, 5) is outside the square. (22, 2), checked below, is inside the square's corner yet
        // about 39.6 from the centre (28 across, 28 up), beyond the radius of 30.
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
        // At 80×80 the disc spans the whole button: (1, 40) lies 1 inside the left edge, within
        // the ring, and the centre stays transparent with no image.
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
        // With the default width of 0 the blue colour draws nothing, so the image reaches the
        // disc's edge at (1, 40).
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
        // The white picture is encoded in the format under test, so the button has to decode real
        // bytes of that type.
        const QByteArray bytes = encoded(solidImage({12, 9}, Qt::white), format.constData());
        QVERIFY2(!bytes.isEmpty(), "no image writer for the format");
        mimeData.setData(type, bytes);
        QVERIFY(f.drop(mimeData));
        // One image is handed on at the encoded size, and no alert is raised.
        QCOMPARE(f.handed.count(), 1);
        QCOMPARE(f.handed.at(0).at(0).value<QImage>().size(), QSize(12, 9));
        QVERIFY(f.alerts.asked.isEmpty());
    }

    void inProcessImageDrops()
    {
        DropFixture f;
        QMimeData mimeData;
        // setImageData puts a QImage in the drag itself, as a drag within the same program does,
        // with no encoded bytes to decode.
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
        // The file named here does not exist, so reading it would raise an alert; an empty alert
        // list shows the image data was taken and the file never tried.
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
        // The first line is a uri-list comment and is skipped. The first file's name holds a
        // space, so its URL is percent-encoded. Only the first file, 20×10, is handed on.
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
        // The space and percent sign in the name check that the alert shows the plain local path,
        // not its encoded URL.
        const QString path = dir.filePath(u"notes 100%.txt"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just words\n");
        file.close();
        DropFixture f;
        // Supplies the answer for the one alert this failure is expected to raise.
        f.alerts.answers = {Alerts::Answer::FirstButton};
        QMimeData mimeData;
        mimeData.setData(u"text/uri-list"_s, QUrl::fromLocalFile(path).toEncoded());
        QVERIFY(!f.drop(mimeData));
        QCOMPARE(f.handed.count(), 0);
        QCOMPARE(f.alerts.asked.size(), 1);
        QCOMPARE(f.alerts.asked.at(0).title, u"File Reading Error"_s);
        QCOMPARE(f.alerts.asked.at(0).informativeText,
                 u"Sorry, but I failed to open the file at \"%1\""_s.arg(path));
        // The alert carries no extra buttons; it only informs.
        QVERIFY(f.alerts.asked.at(0).buttons.isEmpty());
    }

    void unreadableImageDataIsAPasteError()
    {
        DropFixture f;
        f.alerts.answers = {Alerts::Answer::FirstButton};
        QMimeData mimeData;
        // Data under an image type that does not decode is reported as a paste error, not a file
        // error.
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
        // Refused at entry: drop() returns before the drop event is sent, and such a silent
        // refusal raises no alert.
        QVERIFY(!f.drop(mimeData));
        QCOMPARE(f.handed.count(), 0);
        QVERIFY(f.alerts.asked.isEmpty());
    }

    // The source is always told the drop copied: a file manager deletes a file it believes was moved.
    void dropsAreTakenAsCopies_data()
    {
        QTest::addColumn<int>("actions");
        QTest::addColumn<int>("modifiers"); // how the user asks for another action than the usual
        QTest::addColumn<bool>("accepted");
        QTest::newRow("move asked for, copy allowed")
            << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::ShiftModifier) << true;
        QTest::newRow("copy only") << int(Qt::CopyAction) << int(Qt::NoModifier) << true;
        QTest::newRow("link asked for") << int(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
                                        << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
        // With only move allowed there is no copy to choose, so the drag is refused.
        QTest::newRow("move only: refused") << int(Qt::MoveAction) << int(Qt::NoModifier) << false;
    }
    void dropsAreTakenAsCopies()
    {
        QFETCH(int, actions);
        QFETCH(int, modifiers);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"icon.png"_s);
        QVERIFY(solidImage({6, 6}, Qt::red).save(path));
        DropFixture f;
        QMimeData mimeData;
        mimeData.setData(u"text/uri-list"_s, QUrl::fromLocalFile(path).toEncoded());
        QCOMPARE(f.drop(mimeData, Qt::DropActions(actions), Qt::KeyboardModifiers(modifiers)), accepted);
        QCOMPARE(f.handed.count(), accepted ? 1 : 0);
        if (accepted) {
            QCOMPARE(f.enteredAs, Qt::CopyAction);
            QCOMPARE(f.droppedAs, Qt::CopyAction);
        }
        // The dropped file is still there in every case.
        QVERIFY(QFileInfo::exists(path));
    }

    // Dropped files go through the program's careful reader: the largest picture of an icon file, the
    // format told by the content, regular files only (a symbolic link the user drops is followed to its
    // file), nothing that decodes to a huge picture.
    void droppedFilesAreReadCarefully_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("viaLink"); // dropped as a symbolic link to the file
        QTest::addColumn<QSize>("size");   // empty: refused
        QTest::addColumn<QColor>("colour");
        QTest::newRow("icon file of three sizes: the largest")
            << u"site.ico"_s << WebIconFixtures::ico({16, 48, 32}, {Qt::red, Qt::blue, Qt::green}) << false
            << QSize(48, 48) << QColor(Qt::blue);
        QTest::newRow("PNG named as TIFF") << u"photo.tiff"_s << WebIconFixtures::png({7, 5}, Qt::green)
                                           << false << QSize(7, 5) << QColor(Qt::green);
        QTest::newRow("symbolic link, followed") << u"icon.png"_s << WebIconFixtures::png({7, 5}, Qt::green)
                                                 << true << QSize(7, 5) << QColor(Qt::green);
        QTest::newRow("symbolic link to a bomb")
            << u"bomb.png"_s << WebIconFixtures::pngBomb(60000, 60000) << true << QSize() << QColor();
        QTest::newRow("tiny file, gigabytes of pixels")
            << u"bomb.png"_s << WebIconFixtures::pngBomb(60000, 60000) << false << QSize() << QColor();
    }
    void droppedFilesAreReadCarefully()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, viaLink);
        QFETCH(QSize, size);
        QFETCH(QColor, colour);
        QTemporaryDir dir;
        QString path = dir.filePath(name);
        QVERIFY(writeFile(path, bytes));
        if (viaLink) {
            // The link sits beside the file, and path switches to it, so the alert below must name
            // the link the user dropped.
            const QString link = dir.filePath(u"link-"_s + name);
            QVERIFY(QFile::link(path, link));
            path = link;
        }
        DropFixture f;
        f.alerts.answers = {Alerts::Answer::FirstButton};
        const bool accepted = f.dropFile(path);
        QCOMPARE(accepted, size.isValid());
        if (!accepted) {
            QCOMPARE(f.handed.count(), 0);
            QCOMPARE(f.alerts.asked.size(), 1);
            QCOMPARE(f.alerts.asked.at(0).informativeText,
                     u"Sorry, but I failed to open the file at \"%1\""_s.arg(path));
            return;
        }
        QCOMPARE(f.handed.count(), 1);
        const QImage image = f.handed.at(0).at(0).value<QImage>();
        QCOMPARE(image.size(), size);
        // The centre pixel confirms which picture was taken, for example blue for the icon file.
        QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2), colour);
    }

    // A named pipe waits for a writer when opened for reading: the drop must neither wait for one nor
    // freeze the program. Should it wait, a helper opens the pipe after a while so the test still ends.
    void aDroppedNamedPipeIsRefusedAtOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"pipe.png"_s);
        // Creates a named pipe with no writer; opening it for reading without O_NONBLOCK would
        // block until a writer appears.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        std::atomic<bool> done = false;
        // After 3 seconds the rescuer keeps trying to open the pipe for writing without blocking;
        // that open only succeeds while a reader waits, which releases a blocked reader. It takes
        // the encoded path by value.
        std::thread rescuer([&done, name = QFile::encodeName(path)] {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            while (!done) {
                const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        DropFixture f;
        f.alerts.answers = {Alerts::Answer::FirstButton};
        QElapsedTimer clock;
        clock.start();
        const bool accepted = f.dropFile(path);
        const qint64 elapsed = clock.elapsed();
        // done is set and the thread joined before any check, since a failing QVERIFY returns at
        // once, and destroying a still-joinable std::thread ends the program.
        done = true;
        rescuer.join();
        // Worked: a drop that blocked would end only when the rescuer steps in after 3000 ms, well
        // over the 1000 ms limit.
        QVERIFY2(elapsed < 1000, qPrintable(u"the drop waited %1 ms"_s.arg(elapsed)));
        QVERIFY(!accepted);
        QCOMPARE(f.handed.count(), 0);
        QCOMPARE(f.alerts.asked.size(), 1);
        QCOMPARE(f.alerts.asked.at(0).title, u"File Reading Error"_s);
    }

    // What the data is, not what the source calls it, decides how it is read.
    void imageDataIsToldByItsContent_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size"); // empty: refused
        // PNG bytes under image/tiff decode as PNG, and icon bytes under image/png give their
        // largest picture, 32×32.
        QTest::newRow("PNG offered as TIFF")
            << u"image/tiff"_s << WebIconFixtures::png({9, 4}, Qt::red) << QSize(9, 4);
        QTest::newRow("icon file offered as PNG")
            << u"image/png"_s << WebIconFixtures::ico({16, 32}, {Qt::red, Qt::blue}) << QSize(32, 32);
        QTest::newRow("gigabytes of pixels")
            << u"image/png"_s << WebIconFixtures::pngBomb(60000, 60000) << QSize();
    }
    void imageDataIsToldByItsContent()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        DropFixture f;
        f.alerts.answers = {Alerts::Answer::FirstButton};
        QMimeData mimeData;
        mimeData.setData(type, bytes);
        // Acceptance must match the expected size: valid means handed on, empty means refused.
        QCOMPARE(f.drop(mimeData), size.isValid());
        if (!size.isValid()) {
            QCOMPARE(f.handed.count(), 0);
            QCOMPARE(f.alerts.asked.size(), 1);
            QCOMPARE(f.alerts.asked.at(0).title, u"Paste Error"_s);
            return;
        }
        QCOMPARE(f.handed.count(), 1);
        QCOMPARE(f.handed.at(0).at(0).value<QImage>().size(), size);
    }

    void anImageTypeWithoutDataIsAPasteError()
    {
        DropFixture f;
        f.alerts.answers = {Alerts::Answer::FirstButton};
        QMimeData mimeData;
        // Empty bytes under image/png are refused with one Paste Error alert, and no image is
        // handed on.
        mimeData.setData(u"image/png"_s, QByteArray());
        QVERIFY(!f.drop(mimeData));
        QCOMPARE(f.handed.count(), 0);
        QCOMPARE(f.alerts.asked.size(), 1);
        QCOMPARE(f.alerts.asked.at(0).title, u"Paste Error"_s);
    }
};

// QTEST_MAIN gives a widget application, which the button needs.
QTEST_MAIN(TestIconControlButton)
#include "tst_IconControlButton.moc"
