#include "LoopbackHttpServer.h"
#include "WebIconFixtures.h"
#include "WindowUnderTest.h"
#include "app/BookmarkCommands.h"
#include "app/BookmarkImportDialog.h"
#include "app/IconWorkflow.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"
#include "imaging/ImageFileReader.h"
#include "model/OrbelProfile.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A site with a 16 px favicon that declares a 180 px touch icon of that colour, answered after delay.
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

// An HTML bookmark file of one folder holding links to the addresses, in order; a link whose icon is
// not null carries it as a data URL, as a browser writes the icon it stored.
QByteArray bookmarkFile(const QList<std::pair<QString, QByteArray>>& links)
{
    QByteArray text = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n"
                      "<DT><H3>Sites</H3>\n<DL><p>\n";
    int number = 0;
    for (const auto& [url, icon] : links) {
        text += "<DT><A HREF=\"" + url.toUtf8() + '"';
        if (!icon.isNull())
            text += " ICON=\"data:image/png;base64," + icon.toBase64() + '"';
        text += ">Site " + QByteArray::number(++number) + "</A>\n";
    }
    return text + "<DT><A HREF=\"javascript:void(0)\">Bookmarklet</A>\n</DL><p>\n</DL><p>\n";
}

// The real window and controller on the X server, with an empty page, and the import panel that reads
// the bookmark file.
struct Fixture : WindowUnderTest
{
    std::unique_ptr<BookmarkImportDialog> dialog;
    bool read = false;

    explicit Fixture(const QByteArray& bookmarks)
    {
        QFile file(home.filePath(u"bookmarks.html"_s));
        if (file.open(QIODevice::WriteOnly))
            file.write(bookmarks);
        file.close();
        dialog = std::make_unique<BookmarkImportDialog>(home.path());
        dialog->loadFile(file.fileName());
        // Read on a thread of its own.
        read = QTest::qWaitFor([this] { return !dialog->isLoading(); }, 10000);
    }

    // The panel's Import, then the controller's part once the panel has imported the checked folders.
    bool importChecked()
    {
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        if (!QTest::qWaitFor([this] { return dialog->result() == QDialog::Accepted; }, 10000))
            return false;
        controller->bookmarks().importBookmarks(*dialog);
        return true;
    }

    // The links the import appended, in order.
    LinkList imported() const
    {
        const auto orbels = controller->document().profile()->orbels();
        return orbels->isEmpty() ? LinkList() : *orbels->last()->links();
    }
};

QImage polishedPng(QSize size, const QColor& color)
{
    return IconWorkflow::polishLinkIcon(ImageFileReader::readData(WebIconFixtures::png(size, color)));
}

} // namespace

class TestBookmarkImportIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fetchesTheIconsOfLinksWithoutOne();
    void leftUncheckedNoSiteIsAsked();
    void cancelStopsBeforeTheNextLink();
};

void TestBookmarkImportIcons::fetchesTheIconsOfLinksWithoutOne()
{
    const auto touch = siteWithTouchIcon(Qt::blue, std::chrono::milliseconds(0));
    const auto stored = siteWithTouchIcon(Qt::yellow, std::chrono::milliseconds(0));
    LoopbackHttpServer broken;
    if (!touch || !stored || !broken.listenOnWebPort())
        QSKIP("cannot listen on port 80 of a loopback address");
    broken.serve("/", CannedResponse::error(500));
    const QByteArray storedIcon = WebIconFixtures::png({48, 48}, Qt::darkGreen);
    Fixture f(bookmarkFile({{touch->url(u"/"_s).toString(), {}},
                            {stored->url(u"/"_s).toString(), storedIcon},
                            {broken.url(u"/"_s).toString(), {}}}));
    QVERIFY(f.read);
    QVERIFY(f.dialog->fetchesIcons());
    IconRefresh& refresh = f.controller->iconRefresh();
    QSignalSpy finished(&refresh, &IconRefresh::finished);
    f.alerts.answers = {Alerts::Answer::FirstButton};

    QVERIFY(f.importChecked());
    f.dialog.reset();
    // The links are on the page at once; their icons come in behind a progress dialog, the summary last.
    QCOMPARE(f.imported().size(), 3);
    QVERIFY(f.controller->document().profile()->isModified());
    QProgressDialog* progress = refresh.progressDialog();
    QVERIFY(progress);
    QCOMPARE(progress->windowTitle(), u"Import Bookmarks"_s);
    QCOMPARE(progress->maximum(), 2);
    QVERIFY(f.alerts.asked.isEmpty());
    QVERIFY(finished.wait(20000));

    const LinkList links = f.imported();
    QCOMPARE(links.at(0)->icon(), polishedPng({180, 180}, Qt::blue));
    QCOMPARE(links.at(1)->icon(), polishedPng({48, 48}, Qt::darkGreen));
    QVERIFY(links.at(2)->hasDefaultIcon());
    // The icon the browser kept is the link's: its site is not asked.
    QCOMPARE(stored->requestLines(), QList<QByteArray>());
    QSet<QString> names;
    for (const auto& link : links)
        names.insert(link->iconFilename());
    QCOMPARE(names.size(), 3);
    QVERIFY(!names.contains(QString()));

    QCOMPARE(f.alerts.asked.size(), 1);
    QCOMPARE(f.alerts.asked[0].title, u"Bookmarks imported"_s);
    const QString summary = f.alerts.asked[0].informativeText;
    QVERIFY2(summary.startsWith(
                 u"3 links in 1 new orbel, 1 with the browser's icon. 1 icon fetched from its site."_s),
             qPrintable(summary));
    QVERIFY2(summary.contains(u"1 entry that is not a web address"_s), qPrintable(summary));
    QVERIFY(!refresh.isRunning());
}

void TestBookmarkImportIcons::leftUncheckedNoSiteIsAsked()
{
    const auto touch = siteWithTouchIcon(Qt::blue, std::chrono::milliseconds(0));
    if (!touch)
        QSKIP("cannot listen on port 80 of a loopback address");
    Fixture f(bookmarkFile({{touch->url(u"/"_s).toString(), {}}}));
    QVERIFY(f.read);
    f.dialog->fetchIconsBox()->setChecked(false);
    f.alerts.answers = {Alerts::Answer::FirstButton};

    QVERIFY(f.importChecked());
    QCOMPARE(f.alerts.asked.size(), 1);
    QVERIFY(!f.controller->iconRefresh().isRunning());
    QTest::qWait(200);
    QCOMPARE(touch->requestLines(), QList<QByteArray>());
    QCOMPARE(f.imported().size(), 1);
    QVERIFY(f.imported().at(0)->hasDefaultIcon());
    QVERIFY(!f.alerts.asked[0].informativeText.contains(u"fetched"_s));
}

void TestBookmarkImportIcons::cancelStopsBeforeTheNextLink()
{
    std::vector<std::unique_ptr<LoopbackHttpServer>> sites;
    QList<std::pair<QString, QByteArray>> links;
    for (int n = 0; n < 6; ++n) {
        sites.push_back(siteWithTouchIcon(Qt::blue, std::chrono::milliseconds(400)));
        if (!sites.back())
            QSKIP("cannot listen on port 80 of a loopback address");
        links.append({sites.back()->url(u"/"_s).toString(), {}});
    }
    Fixture f(bookmarkFile(links));
    QVERIFY(f.read);
    IconRefresh& refresh = f.controller->iconRefresh();
    QSignalSpy finished(&refresh, &IconRefresh::finished);
    f.alerts.answers = {Alerts::Answer::FirstButton};

    QVERIFY(f.importChecked());
    QProgressDialog* progress = refresh.progressDialog();
    QVERIFY(progress);
    QVERIFY(QTest::qWaitForWindowExposed(progress));
    QCOMPARE(progress->maximum(), 6);
    // A click on Cancel between two links counts before the next one. Made from this thread, where the
    // fetches run: a click from outside raced the sites' answers and lost on a busy machine.
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 1, 10000);
    auto* cancel = progress->findChild<QPushButton*>();
    QVERIFY(cancel);
    const int clickedAfter = progress->value();
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(finished.wait(10000));

    const int done = finished.at(0).at(0).toInt();
    QVERIFY2(done >= clickedAfter && done <= clickedAfter + 2 && done < 6, qPrintable(QString::number(done)));
    const LinkList imported = f.imported();
    QCOMPARE(imported.size(), 6);
    for (int index = 0; index < 6; ++index) {
        if (index < done) {
            QCOMPARE(imported.at(index)->icon(), polishedPng({180, 180}, Qt::blue));
        } else {
            QVERIFY(imported.at(index)->hasDefaultIcon());
            QCOMPARE(sites.at(index)->requestLines(), QList<QByteArray>());
        }
    }
    // The links stay, with what came; the summary tells.
    QCOMPARE(f.alerts.asked.size(), 1);
    QVERIFY2(f.alerts.asked[0].informativeText.contains(
                 (done == 1 ? u"1 icon fetched from its site."_s
                            : u"%1 icons fetched from their sites."_s.arg(done))),
             qPrintable(f.alerts.asked[0].informativeText));
    QVERIFY(f.controller->document().profile()->isModified());
    QVERIFY(!refresh.progressDialog());
}

QTEST_MAIN(TestBookmarkImportIcons)
#include "tst_BookmarkImportIcons_x11.moc"
