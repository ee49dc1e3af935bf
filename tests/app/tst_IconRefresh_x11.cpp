#include "LoopbackHttpServer.h"
#include "ScriptedAlerts.h"
#include "WebIconFixtures.h"
#include "WindowUnderTest.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"
#include "model/OrbelProfile.h"
#include "views/OrbelListModel.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QColor ownIconColor(Qt::green);

QImage ownIcon()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(ownIconColor);
    return image;
}

// A site with a 16 px favicon that declares a 180 px touch icon, answered after delay.
std::unique_ptr<LoopbackHttpServer> siteWithTouchIcon(const QColor& color, std::chrono::milliseconds delay)
{
    auto site = std::make_unique<LoopbackHttpServer>();
    if (!site->listenOnWebPort())
        return nullptr;
    site->serve("/favicon.ico",
                CannedResponse::content(WebIconFixtures::ico({16}, {Qt::red}), "image/x-icon"));
    site->serve("/", CannedResponse::content("<link rel=apple-touch-icon href=/touch.png>", "text/html"));
    CannedResponse touch = CannedResponse::content(WebIconFixtures::png({180, 180}, color), "image/png");
    touch.delay = delay;
    site->serve("/touch.png", touch);
    return site;
}

// The real window and controller on the X server, with an orbel of links whose icons are their own.
struct Fixture : WindowUnderTest
{
    std::shared_ptr<Orbel> orbel = std::make_shared<Orbel>();

    explicit Fixture(const QStringList& urls) : WindowUnderTest(nullptr, Show::Later)
    {
        window.show();
        orbel->setTitle(u"News"_s);
        for (const QString& url : urls) {
            auto link = std::make_shared<Link>();
            link->setUrl(url);
            link->setIcon(ownIcon());
            orbel->links()->append(link);
        }
        controller->tables().orbelModel().insertOrbels(controller->tables().orbelModel().rowCount(), {orbel});
        controller->document().setModified(false);
        window.orbelTable()->selectRow(0);
        window.linkTable()->selectAll();
    }

    QImage iconOf(int index) const { return orbel->links()->at(index)->icon(); }
};

} // namespace

class TestIconRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refreshesEverySelectedLink();
    void cancelStopsBeforeTheNextLink();
    void offeredOnTheLinksThemselves();
};

void TestIconRefresh::refreshesEverySelectedLink()
{
    const auto plain = siteWithTouchIcon(Qt::blue, std::chrono::milliseconds(0));
    LoopbackHttpServer bigFavicon;
    LoopbackHttpServer broken;
    if (!plain || !bigFavicon.listenOnWebPort() || !broken.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    bigFavicon.serve("/favicon.ico",
                     CannedResponse::content(WebIconFixtures::ico({96}, {Qt::magenta}), "image/x-icon"));
    broken.serve("/", CannedResponse::error(500));
    Fixture f({plain->url(u"/"_s).toString(), broken.url(u"/"_s).toString(), u"file:///home/notes.html"_s,
               u"mailto:someone@example.com"_s, bigFavicon.url(u"/"_s).toString()});
    // Not selected: left alone.
    f.window.linkTable()->selectionModel()->select(f.window.linkTable()->model()->index(3, 0),
                                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    QSignalSpy finished(&f.controller->iconRefresh(), &IconRefresh::finished);

    f.controller->iconRefresh().refreshAction()->trigger();
    QVERIFY(f.controller->iconRefresh().progressDialog());
    QVERIFY(finished.wait(20000));

    QCOMPARE(finished.at(0).at(0).toInt(), 2);
    QCOMPARE(f.iconOf(0).size(), QSize(180, 180));
    QCOMPARE(f.iconOf(0).pixelColor(90, 90), QColor(Qt::blue));
    // A failed fetch, a file and an address without a site keep their icons.
    for (const int index : {1, 2, 3})
        QCOMPARE(f.iconOf(index), ownIcon());
    QCOMPARE(f.iconOf(4).size(), QSize(96, 96));
    QCOMPARE(f.iconOf(4).pixelColor(48, 48), QColor(Qt::magenta));
    // The links had no icon file names: each refreshed one has its own now, or a save would write one
    // link's icon over the other's.
    const QString first = f.orbel->links()->at(0)->iconFilename();
    QVERIFY(!first.isEmpty());
    QVERIFY(!f.orbel->links()->at(4)->iconFilename().isEmpty());
    QVERIFY(first != f.orbel->links()->at(4)->iconFilename());
    // The favicon, the page and the root touch icon are asked for together, in no set order.
    QList<QByteArray> brokenLines = broken.requestLines();
    std::sort(brokenLines.begin(), brokenLines.end());
    QCOMPARE(brokenLines, (QList<QByteArray>{"GET / HTTP/1.1", "GET /apple-touch-icon.png HTTP/1.1",
                                             "GET /favicon.ico HTTP/1.1"}));
    QVERIFY(f.controller->document().profile()->isModified());
    QVERIFY(f.controller->documents().saveAsAction()->isEnabled());
    QVERIFY(f.window.isWindowModified());
    QVERIFY(!f.controller->iconRefresh().isRunning());
    QVERIFY(!f.controller->iconRefresh().progressDialog());
}

void TestIconRefresh::cancelStopsBeforeTheNextLink()
{
    std::vector<std::unique_ptr<LoopbackHttpServer>> sites;
    QStringList urls;
    for (int n = 0; n < 6; ++n) {
        sites.push_back(siteWithTouchIcon(Qt::blue, std::chrono::milliseconds(400)));
        if (!sites.back())
            QSKIP("cannot listen on port 80 of a loopback address");
        urls.append(sites.back()->url(u"/"_s).toString());
    }
    Fixture f(urls);
    IconRefresh& refresh = f.controller->iconRefresh();
    QSignalSpy finished(&refresh, &IconRefresh::finished);

    f.controller->iconRefresh().refreshAction()->trigger();
    QProgressDialog* progress = refresh.progressDialog();
    QVERIFY(progress);
    QVERIFY(QTest::qWaitForWindowExposed(progress));
    QCOMPARE(progress->maximum(), 6);
    // The event loop runs between links: the dialog counts, and a click on Cancel between two links
    // counts before the next one. Made from this thread, where the fetches run: a click from outside raced
    // the sites' answers and lost on a busy machine.
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 1, 10000);
    auto* cancel = progress->findChild<QPushButton*>();
    QVERIFY(cancel);
    const int clickedAfter = progress->value();
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(finished.wait(10000));

    const int done = finished.at(0).at(0).toInt();
    QVERIFY2(done >= clickedAfter && done <= clickedAfter + 2 && done < 6, qPrintable(QString::number(done)));
    for (int index = 0; index < 6; ++index) {
        if (index < done) {
            QCOMPARE(f.iconOf(index).size(), QSize(180, 180));
        } else {
            QCOMPARE(f.iconOf(index), ownIcon());
            QCOMPARE(sites.at(index)->requestLines(), QList<QByteArray>());
        }
    }
    QVERIFY(f.controller->document().profile()->isModified());
    QVERIFY(!refresh.progressDialog());
    QVERIFY(!refresh.isRunning());
}

void TestIconRefresh::offeredOnTheLinksThemselves()
{
    Fixture f({});

    QCOMPARE(f.window.linkTable()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(f.window.linkTable()->actions().contains(f.controller->iconRefresh().refreshAction()));
}

QTEST_MAIN(TestIconRefresh)
#include "tst_IconRefresh_x11.moc"
