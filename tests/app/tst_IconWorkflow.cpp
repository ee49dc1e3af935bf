/*
 * Tests how an image dropped onto the current link icon button becomes a link's icon, using the
 * real main window and controller. The Fixture builds one orbel with three links, each with its
 * own icon file name. It inserts the orbel into the controller's orbel model, clears the modified
 * flag and selects the orbel. Each test then selects link rows, puts PNG bytes into mime data and
 * sends a drag-enter and then a drop to the button, as a window system would. The checks cover the
 * icon's size, the fill under transparent pixels, that only the lowest selected row changes and
 * keeps its file name, and that the document becomes modified. Without a selected link, or with a
 * null image, nothing changes.
 */
#include "RecordingDesktop.h"
#include "ScriptedAlerts.h"
#include "WindowUnderTest.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"
#include "imaging/ImageOps.h"
#include "model/OrbelProfile.h"
#include "views/IconControlButton.h"
#include "views/OrbelListModel.h"

#include <QAction>
#include <QBuffer>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray pngOf(const QImage& image)
{
    // The image is encoded to PNG in memory, so the drop handler has to decode real image/png
    // bytes just as it would from another application.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A red square of side points with a transparent band across its top quarter.
QImage droppedImage(int side)
{
    // ARGB32 lets the top band hold true transparency; for side 16 the band covers rows 0 to 3,
    // since 16 / 4 is 4.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (int y = 0; y < side / 4; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixelColor(x, y, Qt::transparent);
    }
    return image;
}

// Each link gets a distinct icon file name, icon_1.png to icon_3.png, so a test can check that a
// drop keeps the target's name rather than inventing one.
struct Fixture : WindowUnderTest
{
    std::shared_ptr<Orbel> orbel = std::make_shared<Orbel>();

    Fixture() : WindowUnderTest(nullptr, Show::Later)
    {
        window.show();
        orbel->setTitle(u"News"_s);
        for (int n = 0; n < 3; ++n) {
            auto link = std::make_shared<Link>();
            link->setTitle(u"Link"_s + QString::number(n));
            link->setIconFilename(u"icon_%1.png"_s.arg(n + 1));
            orbel->links()->append(link);
        }
        controller->tables().orbelModel().insertOrbels(controller->tables().orbelModel().rowCount(), {orbel});
        // Resetting the flag after the insert means a later isModified() reflects only what the
        // test itself did.
        controller->document().setModified(false);
        window.orbelTable()->selectRow(0);
    }

    void selectLinks(const QList<int>& rows)
    {
        // Clearing first makes the list replace the selection rather than add to it; an empty list
        // leaves no link selected.
        window.linkTable()->clearSelection();
        for (int row : rows)
            window.linkTable()->selectionModel()->select(controller->tables().linkModel().index(row, 0),
                                                         QItemSelectionModel::Select |
                                                             QItemSelectionModel::Rows);
    }

    // Drags the mime data onto the icon button and drops it there, as the window system would deliver it.
    bool drop(QMimeData* mimeData)
    {
        IconControlButton* button = window.currentLinkIconButton();
        const QPoint centre = button->rect().center();
        // As in a real drag, the drop is only sent if the enter event was accepted; otherwise the
        // method returns false at once.
        QDragEnterEvent enter(centre, Qt::CopyAction, mimeData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(centre), Qt::CopyAction, mimeData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &drop);
        return drop.isAccepted();
    }

    QImage iconOf(int row) const { return orbel->links()->at(row)->icon(); }
};

} // namespace

class TestIconWorkflow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName(u"Rizava"_s); }

    // A dropped image becomes the polished icon of the first selected link, whatever its size.
    void droppedImageBecomesTheFirstSelectedLinksIcon_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("iconSide");
        QTest::addColumn<int>("imageSide"); // the dropped picture's side within the icon
        QTest::addColumn<QColor>("fill");   // where the picture is transparent, and around it
        // A favicon-sized picture becomes a tile: 3 × 3 pixels for each of its own, on a colour of its own.
        QTest::newRow("favicon size, one link")
            << 16 << QList<int>{1} << 80 << 48 << ImageOps::linkIconTileColor(droppedImage(16));
        // A 48 px picture sits at 72 px inside an 80 px icon, leaving a margin of (80 - 72) / 2 =
        // 4 on each side.
        QTest::newRow("48, enlarged on white") << 48 << QList<int>{1} << 80 << 72 << QColor(Qt::white);
        QTest::newRow("mid size, one link") << 100 << QList<int>{0} << 100 << 100 << QColor(Qt::white);
        // A 512 px picture is scaled down to fill the whole 180 px icon, so there is no margin and
        // no visible fill at the edges.
        QTest::newRow("large, one link") << 512 << QList<int>{2} << 180 << 180 << QColor(Qt::white);
        QTest::newRow("two links: the first of them")
            << 100 << QList<int>{2, 1} << 100 << 100 << QColor(Qt::white);
    }
    void droppedImageBecomesTheFirstSelectedLinksIcon()
    {
        QFETCH(int, side);
        QFETCH(QList<int>, selected);
        QFETCH(int, iconSide);
        QFETCH(int, imageSide);
        QFETCH(QColor, fill);
        Fixture f;
        f.selectLinks(selected);
        QVERIFY(!f.controller->document().profile()->isModified());
        // The target is the lowest selected row, not the first one selected: for {2, 1} it is row
        // 1.
        const int target = *std::min_element(selected.begin(), selected.end());
        // This is a link that is not the target (row 1 when the target is row 0, else row 0); its
        // cache key must not change.
        const QImage before = f.iconOf(target == 0 ? 1 : 0);

        auto* mimeData = new QMimeData;
        mimeData->setData(u"image/png"_s, pngOf(droppedImage(side)));
        QVERIFY(f.drop(mimeData));
        delete mimeData;

        const QImage icon = f.iconOf(target);
        QCOMPARE(icon.size(), QSize(iconSide, iconSide));
        QVERIFY(!icon.hasAlphaChannel() || icon.pixelColor(0, 0).alpha() == 255);
        // The transparent band lies on the fill; the rest of the picture keeps its red.
        const int margin = (iconSide - imageSide) / 2;
        QCOMPARE(icon.pixelColor(iconSide / 2, margin + 1).rgb(), fill.rgb());
        QCOMPARE(icon.pixelColor(iconSide / 2, margin + imageSide * 3 / 4).rgb(), QColor(Qt::red).rgb());
        if (margin > 0)
            QCOMPARE(icon.pixelColor(1, iconSide / 2).rgb(), fill.rgb());
        // An equal cache key means the other link still holds the very same image, not a
        // re-rendered copy.
        QCOMPARE(f.iconOf(target == 0 ? 1 : 0).cacheKey(), before.cacheKey());
        QCOMPARE(f.orbel->links()->at(target)->iconFilename(), u"icon_%1.png"_s.arg(target + 1));

        QVERIFY(f.controller->document().profile()->isModified());
        QVERIFY(f.controller->documents().saveAsAction()->isEnabled());
        // The button shows the new icon only while exactly one link is selected.
        const QImage shown = f.window.currentLinkIconButton()->image();
        // With {2, 1} selected, two links are selected, so the button must show no image.
        if (selected.size() == 1)
            QCOMPARE(shown, icon);
        else
            QVERIFY(shown.isNull());
    }

    // The drop's result is ignored here: whether the button refuses it or accepts it, no icon,
    // flag or action may change and no alert may be shown.
    void withoutASelectedLinkNothingChanges()
    {
        Fixture f;
        f.selectLinks({});
        const QImage before = f.iconOf(0);
        auto* mimeData = new QMimeData;
        mimeData->setData(u"image/png"_s, pngOf(droppedImage(64)));
        f.drop(mimeData);
        delete mimeData;
        QCOMPARE(f.iconOf(0).cacheKey(), before.cacheKey());
        QVERIFY(!f.controller->document().profile()->isModified());
        QVERIFY(!f.controller->documents().saveAsAction()->isEnabled());
        QVERIFY(f.alerts.asked.isEmpty());
    }

    void aNullImageChangesNothing()
    {
        Fixture f;
        f.selectLinks({0});
        const QImage before = f.iconOf(0);
        // The workflow is called directly, bypassing the button, to check that a null image is
        // rejected before anything is written or marked modified.
        f.controller->iconWorkflow().setCurrentLinkIcon(QImage());
        QCOMPARE(f.iconOf(0).cacheKey(), before.cacheKey());
        QVERIFY(!f.controller->document().profile()->isModified());
    }
};

QTEST_MAIN(TestIconWorkflow)
#include "tst_IconWorkflow.moc"
