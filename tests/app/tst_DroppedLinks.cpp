/*
 * Drives the real main window and controller with synthetic drag and drop events on the link
 * table's viewport, then checks the link the drop appends to the selected orbel: its title,
 * address, icon file name and icon image. The helpers build MIME payloads shaped like a browser's
 * link drag or a file manager's file drag. Fixture seeds and selects an orbel, then replays enter,
 * move and drop events in that order. Web cases serve canned responses from a loopback HTTP server
 * on the web port and skip when it cannot listen. Other cases cover the kept selection, the
 * modified flag, the quit question and the busy cursor.
 */
#include "LoopbackHttpServer.h"
#include "ScriptedAlerts.h"
#include "WebIconFixtures.h"
#include "WindowUnderTest.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"
#include "imaging/ImageOps.h"
#include "model/OrbelProfile.h"
#include "views/OrbelListModel.h"
#include "views/SegmentedControl.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Lets CannedResponse be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(CannedResponse)

namespace {

// A 16 × 16 image of one colour, passed to ImageOps::linkIconTileColor to compute the background
// expected behind a tiled icon of that colour.
QImage filledImage(const QColor& color)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The raw UTF-16 code units of text in host byte order, with no byte order mark and no terminator;
// each QChar is two bytes, so "ab" gives 4 bytes.
QByteArray utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// What Firefox puts on the drag of a link.
std::unique_ptr<QMimeData> firefoxLink(const QUrl& url, const QString& title)
{
    auto data = std::make_unique<QMimeData>();
    // Fully encoded, so every format carries the same percent-encoded address.
    const QString address = url.toString(QUrl::FullyEncoded);
    // The Mozilla format is the address, a newline and the title, all in UTF-16; the URI list ends
    // its line with CRLF.
    data->setData(u"text/x-moz-url"_s, utf16(address + u'\n' + title));
    data->setData(u"text/uri-list"_s, address.toUtf8() + "\r\n");
    data->setData(u"text/plain"_s, address.toUtf8());
    return data;
}

// What a file manager puts on the drag of files.
std::unique_ptr<QMimeData> fileManagerDrag(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QByteArray list;
    // Each path becomes a file URL on its own CRLF-terminated line; the plain text lists the bare
    // paths, one per line.
    for (const QString& path : paths)
        list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    data->setData(u"text/uri-list"_s, list);
    data->setData(u"text/plain"_s, paths.join(u'\n').toUtf8());
    return data;
}

// The title of a link to a loopback address.
QString titleOf(const QHostAddress& address)
{
    // A site known by its IP address is titled with the whole address.
    return address.toString();
}

// The real window and controller, with a scripted stand-in for the dialogs and a private home folder.
struct Fixture : WindowUnderTest
{
    // Dereferences the document's profile without a check, so a document must always hold one.
    OrbelProfile& profile() { return *controller->document().profile(); }

    // An orbel with linkCount links, as read from a file (nothing to save), selected in the orbel table.
    std::shared_ptr<Orbel> selectOrbelWithLinks(int linkCount)
    {
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(u"News"_s);
        for (int n = 0; n < linkCount; ++n) {
            auto link = std::make_shared<Link>();
            link->setTitle(u"Site %1"_s.arg(n));
            orbel->links()->append(link);
        }
        // Appended after any existing rows, then marked unmodified, so each test starts with
        // nothing to save.
        controller->tables().orbelModel().insertOrbels(controller->tables().orbelModel().rowCount(), {orbel});
        controller->document().setModified(false);
        // Row 0 is the new orbel only if the table held no orbels before.
        window.orbelTable()->selectRow(0);
        return orbel;
    }

    // The drag crossing the link table and released over position, as the platform delivers it. True when
    // the table took the drop.
    bool drop(const QMimeData& data, QPoint position = {10, 10})
    {
        // An item view receives drag events on its viewport, not on the view itself.
        QWidget* target = window.linkTable()->viewport();
        // A viewport that refuses drops gets no events at all, and the helper reports the drop as
        // not taken.
        if (!target->acceptDrops())
            return false;
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        // The drop is sent only if both enter and move were accepted, because a drop is not
        // delivered to a target that refused the move.
        if (!enter.isAccepted() || !move.isAccepted())
            return false;
        QDropEvent drop(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    // The cell texts of one column, top to bottom, as the table's model displays them.
    QStringList linkTableColumn(int column) const
    {
        QStringList cells;
        const QAbstractItemModel* model = window.linkTable()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            cells.append(model->index(row, column).data().toString());
        return cells;
    }
};

} // namespace

class TestDroppedLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set before any Fixture is built, so standard locations derived from the application name are
    // consistent for every case.
    void initTestCase() { QCoreApplication::setApplicationName(u"Rizava"_s); }

    // Each row holds a canned favicon response and the expected icon size, centre colour and
    // corner colour; an invalid size means the default icon is expected.
    void webAddressGetsTheSitesIcon_data()
    {
        QTest::addColumn<CannedResponse>("favicon");
        QTest::addColumn<QSize>("iconSize"); // invalid: the default icon
        QTest::addColumn<QColor>("centre");
        QTest::addColumn<QColor>("corner");

        using namespace WebIconFixtures;
        const QSize none;
        // Icons under 48 pixels become tiles on a colour of their own, larger than 80 × 80 when the
        // picture needs it to stay inside the page's round cut.
        QTest::newRow("ICO of several sizes: the largest, a tile")
            << CannedResponse::content(ico({16, 32}, {Qt::red, Qt::blue}), "image/x-icon") << QSize(92, 92)
            << QColor(Qt::blue) << ImageOps::linkIconTileColor(filledImage(Qt::blue));
        // At 100 pixels the PNG is not under 48, so it is kept at its own size with no tile, and
        // its corner is green too.
        QTest::newRow("PNG of a size kept")
            << CannedResponse::content(png({100, 100}, Qt::green), "image/png") << QSize(100, 100)
            << QColor(Qt::green) << QColor(Qt::green);
        // A tiny GIF is tiled; its corner is the tile colour computed for a red picture.
        QTest::newRow("GIF") << CannedResponse::content(redPixelGif(), "image/gif") << QSize(81, 81)
                             << QColor(Qt::red) << ImageOps::linkIconTileColor(filledImage(Qt::red));
        // Failures, wrong content types and loops must all end with the default icon rather than
        // an error.
        QTest::newRow("no such file") << CannedResponse::error(404) << none << QColor() << QColor();
        QTest::newRow("HTML page where the icon should be")
            << CannedResponse::content("<html><head><title>Home</title></head></html>", "text/html") << none
            << QColor() << QColor();
        QTest::newRow("redirect loop")
            << CannedResponse::redirect("/favicon.ico") << none << QColor() << QColor();
        // A body that never ends must be cut off by the fetch instead of holding the drop forever.
        CannedResponse endless = CannedResponse::content("0123456789abcdef", "image/x-icon");
        endless.delivery = CannedResponse::Delivery::Endless;
        QTest::newRow("server that never stops sending") << endless << none << QColor() << QColor();
        // An image with trailing bytes a reader ignores, one byte every 50 ms: complete after 30 seconds.
        CannedResponse trickle =
            CannedResponse::content(png({32, 32}, Qt::blue) + QByteArray(600, '\0'), "image/png");
        // Sent slowly enough to outlast any limit on the fetch, so the expected result is the
        // default icon.
        trickle.delivery = CannedResponse::Delivery::Trickle;
        QTest::newRow("server that answers too slowly") << trickle << none << QColor() << QColor();
    }

    // The page address names port 8080, yet the test expects the favicon request on the server
    // listening on the web port, as the request line check below shows.
    void webAddressGetsTheSitesIcon()
    {
        QFETCH(CannedResponse, favicon);
        QFETCH(QSize, iconSize);
        QFETCH(QColor, centre);
        QFETCH(QColor, corner);
        LoopbackHttpServer site;
        if (!site.listenOnWebPort())
            QSKIP("cannot listen on port 80 of a loopback address");
        site.serve("/favicon.ico", favicon);
        Fixture f;
        const auto orbel = f.selectOrbelWithLinks(1);
        const QUrl page(u"http://%1:8080/news/today.html?page=2"_s.arg(site.address().toString()));

        // Times how long the drop call blocks; the figure is only logged, never asserted.
        QElapsedTimer held;
        held.start();
        QVERIFY(f.drop(*firefoxLink(page, u"Today's news"_s)));
        qInfo("the drop held the window for %lld ms", held.elapsed());

        // The new link comes after the one seeded by the fixture.
        QCOMPARE(orbel->links()->size(), 2);
        const Link& link = *orbel->links()->at(1);
        // A site known only by its IP address is titled with that address.
        QCOMPARE(link.title(), titleOf(site.address()));
        QCOMPARE(link.url(), page.toString());
        // The icon file name is icon_1.png even when the icon stays the default.
        QCOMPARE(link.iconFilename(), u"icon_1.png"_s);
        if (iconSize.isValid()) {
            QCOMPARE(link.icon().size(), iconSize);
            QVERIFY(!link.hasDefaultIcon());
            QCOMPARE(link.icon().pixelColor(0, 0), corner);
            // The centre is checked only when a colour is given for it.
            if (centre.isValid())
                QCOMPARE(link.icon().pixelColor(iconSize.width() / 2, iconSize.height() / 2), centre);
        } else {
            QVERIFY(link.hasDefaultIcon());
        }
        QVERIFY(site.requestLines().contains("GET /favicon.ico HTTP/1.1"));
        // The table shows the new title after the seeded "Site 0".
        QCOMPARE(f.linkTableColumn(LinkListModel::TitleColumn), (QStringList{u"Site 0"_s, link.title()}));
        // A new link is a change like any other: saving becomes possible.
        QVERIFY(f.profile().isModified());
        QVERIFY(f.controller->documents().saveAsAction()->isEnabled());
    }

    void webAddressGetsTheSharpestDeclaredIcon()
    {
        LoopbackHttpServer site;
        if (!site.listenOnWebPort())
            QSKIP("cannot listen on port 80 of a loopback address");
        using namespace WebIconFixtures;
        // The red 16-pixel favicon must lose to the larger icon declared in the page.
        site.serve("/favicon.ico", CannedResponse::content(ico({16}, {Qt::red}), "image/x-icon"));
        site.serve(
            "/news/today.html",
            CannedResponse::content("<link rel=\"apple-touch-icon\" href=\"touch.png\">", "text/html"));
        // The relative href touch.png resolves against the page's folder, /news/.
        site.serve("/news/touch.png", CannedResponse::content(png({180, 180}, Qt::blue), "image/png"));
        Fixture f;
        const auto orbel = f.selectOrbelWithLinks(0);

        QVERIFY(f.drop(*firefoxLink(site.url(u"/news/today.html"_s), u"Today's news"_s)));

        QCOMPARE(orbel->links()->size(), 1);
        const QImage icon = orbel->links()->at(0)->icon();
        // At 180 pixels the icon is not under 48, so it is kept untiled.
        QCOMPARE(icon.size(), QSize(180, 180));
        QCOMPARE(icon.pixelColor(0, 0), QColor(Qt::blue));
    }

    void hostGivesTheTitle()
    {
        Fixture f;
        const auto orbel = f.selectOrbelWithLinks(0);
        // The hint shows while the selected orbel has no links, and it must hide after the first
        // drop.
        QVERIFY(!f.window.linkTableHint()->isHidden());
        // The reserved ending never resolves: the title comes from the name, the icon stays the default.
        QVERIFY(f.drop(*firefoxLink(QUrl(u"http://news.example.invalid/today"_s), u"Today"_s)));
        QCOMPARE(orbel->links()->size(), 1);
        QCOMPARE(orbel->links()->at(0)->title(), u"Example"_s);
        QVERIFY(orbel->links()->at(0)->hasDefaultIcon());
        QVERIFY(f.window.linkTableHint()->isHidden());
    }

    void hostWithoutATitleKeepsTheDefault()
    {
        Fixture f;
        const auto orbel = f.selectOrbelWithLinks(0);
        QVERIFY(f.drop(*firefoxLink(QUrl(u"mailto:someone@example.com"_s), u"Mail"_s)));
        QCOMPARE(orbel->links()->size(), 1);
        // A mailto address has no host, so the title is neither taken from a host nor from the
        // dragged title "Mail"; it stays "linkName".
        QCOMPARE(orbel->links()->at(0)->title(), u"linkName"_s);
        QCOMPARE(orbel->links()->at(0)->url(), u"mailto:someone@example.com"_s);
    }

    // Each row holds the file or folder name, whether it is a folder, and the expected end of the
    // link's address.
    void fileGivesItsName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("urlEnd");
        QTest::newRow("file") << u"notes.html"_s << false << u"/notes.html"_s;
        QTest::newRow("blank and quote in the name, encoded in the address")
            << u"my \"best\" notes.html"_s << false << u"/my%20%22best%22%20notes.html"_s;
        QTest::newRow("folder") << u"Recipes"_s << true << u"/Recipes/"_s;
    }

    void fileGivesItsName()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(QString, urlEnd);
        QTemporaryDir files;
        const QString path = files.filePath(name);
        if (folder) {
            QVERIFY(QDir(files.path()).mkdir(name));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html></html>");
        }
        Fixture f;
        const auto orbel = f.selectOrbelWithLinks(0);

        // Two paths are dropped, but only the first becomes a link; the second file is never
        // created. A folder is given with a trailing slash.
        QVERIFY(f.drop(*fileManagerDrag({folder ? path + u'/' : path, files.filePath(u"other.html"_s)})));

        QCOMPARE(orbel->links()->size(), 1);
        const Link& link = *orbel->links()->at(0);
        QCOMPARE(link.title(), name);
        QVERIFY(link.url().startsWith(u"file:///"_s));
        QVERIFY2(link.url().endsWith(urlEnd), qPrintable(link.url()));
        // Converting the stored address back gives the dropped path, trailing slash included.
        QCOMPARE(QUrl(link.url()).toLocalFile(), folder ? path + u'/' : path);
        QVERIFY(link.hasDefaultIcon());
        QCOMPARE(link.iconFilename(), u"icon_1.png"_s);
    }

    void theRootFolderIsTitledByItsPath()
    {
        Fixture f;
        const auto orbel = f.selectOrbelWithLinks(0);

        // The root has no file name, so its title is the path itself.
        QVERIFY(f.drop(*fileManagerDrag({u"/"_s})));

        QCOMPARE(orbel->links()->size(), 1);
        QCOMPARE(orbel->links()->at(0)->title(), u"/"_s);
        QCOMPARE(orbel->links()->at(0)->url(), u"file:///"_s);
    }

    void dropLeavesTheSelectionAndAppends()
    {
        Fixture f;
        const auto orbel = f.selectOrbelWithLinks(3);
        f.window.linkTable()->selectRow(0);
        const auto firstLink = orbel->links()->at(0);
        // The drop lands on the first row, yet the link must still be appended at the end.
        const QPoint overFirstRow =
            f.window.linkTable()->visualRect(f.window.linkTable()->model()->index(0, 0)).center();

        QVERIFY(f.drop(*fileManagerDrag({u"/srv/notes.html"_s}), overFirstRow));

        QCOMPARE(orbel->links()->size(), 4);
        // The same shared object stays at row 0, so nothing was inserted before it.
        QCOMPARE(orbel->links()->at(0), firstLink);
        QCOMPARE(orbel->links()->at(3)->title(), u"notes.html"_s);
        const QModelIndexList selected = f.window.linkTable()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), 0);
        QCOMPARE(f.linkTableColumn(LinkListModel::UrlColumn).last(), u"file:///srv/notes.html"_s);
    }

    void withoutOneSelectedOrbelNothingIsAddedNorFetched()
    {
        LoopbackHttpServer site;
        if (!site.listenOnWebPort())
            QSKIP("cannot listen on port 80 of a loopback address");
        site.serve("/favicon.ico",
                   CannedResponse::content(WebIconFixtures::png({32, 32}, Qt::blue), "image/png"));
        Fixture f;
        const auto orbel = f.selectOrbelWithLinks(0);
        // With no orbel selected, the drop has no orbel to add to; whether it was accepted is not
        // checked.
        f.window.orbelTable()->clearSelection();

        f.drop(*firefoxLink(site.url(u"/"_s), u"Home"_s));

        QVERIFY(orbel->links()->isEmpty());
        // Not even the favicon was requested.
        QVERIFY(site.requestLines().isEmpty());
        QVERIFY(!f.profile().isModified());
        // The drop used up icon_1.png all the same.
        f.window.orbelTable()->selectRow(0);
        QTest::mouseClick(f.window.linkTableButtons()->segment(0), Qt::LeftButton);
        QCOMPARE(orbel->links()->size(), 1);
        QCOMPARE(orbel->links()->at(0)->iconFilename(), u"icon_2.png"_s);
    }

    void quittingRightAfterADropAsks()
    {
        Fixture f;
        const auto orbel = f.selectOrbelWithLinks(1);
        QVERIFY(!f.profile().isModified());
        QVERIFY(f.drop(*fileManagerDrag({u"/srv/notes.html"_s})));
        QSignalSpy terminate(f.controller.get(), &MainWindowController::terminateRequested);

        // One scripted answer; a second question would find none.
        f.alerts.answers = {Alerts::Answer::ThirdButton}; // Cancel
        f.controller->quitAction()->trigger();

        // Exactly one question, titled "Sure?", and Cancel means no terminate request and the
        // dropped link is kept.
        QCOMPARE(f.alerts.asked.size(), 1);
        QCOMPARE(f.alerts.asked.first().title, u"Sure?"_s);
        QCOMPARE(terminate.size(), 0);
        QCOMPARE(orbel->links()->size(), 2);
    }

    void fetchShowsTheBusyCursor()
    {
        LoopbackHttpServer site;
        if (!site.listenOnWebPort())
            QSKIP("cannot listen on port 80 of a loopback address");
        CannedResponse slow = CannedResponse::content(WebIconFixtures::png({32, 32}, Qt::blue), "image/png");
        // The 600 ms delay keeps the fetch running well past the 200 ms timer below.
        slow.delay = std::chrono::milliseconds(600);
        site.serve("/favicon.ico", slow);
        Fixture f;
        const auto orbel = f.selectOrbelWithLinks(0);
        int during = -1;
        // The timer can only fire during the drop if the fetch runs an event loop inside it; it
        // records the override cursor shape at that moment.
        QTimer::singleShot(200, [&] {
            if (const QCursor* cursor = QGuiApplication::overrideCursor())
                during = cursor->shape();
        });

        QVERIFY(f.drop(*firefoxLink(site.url(u"/"_s), u"Home"_s)));

        QCOMPARE(during, int(Qt::WaitCursor));
        // The override cursor must be removed once the drop returns.
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(orbel->links()->size(), 1);
        QVERIFY(!orbel->links()->at(0)->hasDefaultIcon());
    }
};

// Generates main, which creates the application object and runs each private slot as a test.
QTEST_MAIN(TestDroppedLinks)
#include "tst_DroppedLinks.moc"
