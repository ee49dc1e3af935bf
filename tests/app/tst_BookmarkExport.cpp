/*
 * Exports the current page as an HTML bookmark file through the controller's export action, reads
 * the file back and compares it with the page. The fixture fills the page with two orbels of three
 * links, each with its own solid icon, by inserting them into the controller's orbel model.
 * Scripted alerts give the save panel's path and answer message boxes, so no panel ever opens. The
 * tests also cover links with default icons or no scheme, a cancelled panel, a folder that cannot
 * be written, and the action being disabled while grabbing.
 */
#include "ImmutableFlag.h"
#include "WindowUnderTest.h"
#include "app/GrabberRoundTrip.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "bookmarks/BookmarkReader.h"
#include "desktop/MorphClock.h"
#include "model/OrbelProfile.h"
#include "views/OrbelListModel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The ARGB32 format matches the conversion applied to the decoded icons, so a lossless round trip
// compares equal.
QImage solidImage(const QColor& color)
{
    QImage image(80, 80, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The real window and controller on the offscreen platform, with a page of two orbels whose links have
// icons of their own.
struct Fixture : WindowUnderTest
{
    Fixture()
    {
        // The titles and URLs contain &, < and >, so the read-back only matches if the export
        // escapes them.
        const QList<std::pair<QString, QList<std::pair<QString, QString>>>> page{
            {u"News & Weather"_s,
             {{u"Daily <News>"_s, u"https://news.example/?a=1&b=2"_s},
              {u"Rain"_s, u"http://rain.example/"_s}}},
            {u"Tools"_s, {{u"Build"_s, u"https://build.example/ci"_s}}}};
        // Each link raises the hue by 70, giving 70, 140 and 210, so all three icons differ.
        int hue = 0;
        for (const auto& [title, links] : page) {
            auto orbel = std::make_shared<Orbel>();
            orbel->setTitle(title);
            for (const auto& [name, url] : links) {
                auto link = std::make_shared<Link>();
                link->setTitle(name);
                link->setUrl(url);
                link->setIcon(solidImage(QColor::fromHsv(hue += 70, 255, 255)));
                orbel->links()->append(link);
            }
            // Inserting at rowCount appends, which keeps the orbels in the same order as the
            // folders of the exported file.
            controller->tables().orbelModel().insertOrbels(controller->tables().orbelModel().rowCount(),
                                                           {orbel});
        }
        // Cleared so that the later isModified check shows the export alone did not mark the page
        // changed.
        controller->document().setModified(false);
    }

    void exportBookmarks() { controller->bookmarks().exportAction()->trigger(); }
};

} // namespace

class TestBookmarkExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName(u"Rizava"_s); }

    void writesThePageAsABookmarkFileThatReadsBack()
    {
        Fixture f;
        QTemporaryDir out;
        const QString path = out.filePath(u"Home.html"_s);
        // This path is the scripted answer to the save panel.
        f.alerts.exportPaths = {path};
        QVERIFY(f.controller->bookmarks().exportAction()->isEnabled());
        f.exportBookmarks();
        // No alert was raised, so the export counts as a success.
        QVERIFY(f.alerts.asked.isEmpty());
        // Exporting is no change of the page.
        QVERIFY(!f.profile().isModified());

        QString error;
        const auto root = BookmarkReader::read(path, &error);
        QVERIFY2(root, qPrintable(error));
        QCOMPARE(root->children.size(), f.profile().orbels()->size());
        for (qsizetype o = 0; o < root->children.size(); ++o) {
            const Bookmark& folder = root->children.at(o);
            const Orbel& orbel = *f.profile().orbels()->at(o);
            QCOMPARE(folder.kind, Bookmark::Kind::Folder);
            QCOMPARE(folder.title, orbel.title());
            QCOMPARE(folder.children.size(), orbel.links()->size());
            for (qsizetype l = 0; l < folder.children.size(); ++l) {
                const Bookmark& entry = folder.children.at(l);
                const Link& link = *orbel.links()->at(l);
                QCOMPARE(entry.title, link.title());
                QCOMPARE(entry.url, link.url());
                // The PNG bytes are decoded and converted to the fixture's format, so the
                // comparison is pixel by pixel.
                QCOMPARE(QImage::fromData(entry.iconData).convertToFormat(QImage::Format_ARGB32),
                         link.icon());
            }
        }
    }

    // A link that still has the default image gets no icon in the file, and one typed without a scheme
    // is written with the scheme the page adds; the page itself keeps both as they are.
    void writesLinksAsThePageShowsAndOpensThem()
    {
        Fixture f;
        // This is the "Tools" orbel, which holds only "Build"; after two appends its folder must
        // have three entries.
        const auto orbel = f.profile().orbels()->at(1);
        auto typed = std::make_shared<Link>();
        typed->setTitle(u"Typed"_s);
        typed->setUrl(u"www.example.org/news"_s);
        orbel->links()->append(typed);
        auto router = std::make_shared<Link>();
        router->setTitle(u"Router"_s);
        router->setUrl(u"192.168.1.1"_s);
        router->setIcon(solidImage(Qt::darkCyan));
        orbel->links()->append(router);
        QTemporaryDir out;
        const QString path = out.filePath(u"Home.html"_s);
        f.alerts.exportPaths = {path};

        f.exportBookmarks();

        QVERIFY(f.alerts.asked.isEmpty());
        QString error;
        const auto root = BookmarkReader::read(path, &error);
        QVERIFY2(root, qPrintable(error));
        const QList<Bookmark>& entries = root->children.at(1).children;
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0).url, u"https://build.example/ci"_s);
        QVERIFY(!entries.at(0).iconData.isEmpty());
        QCOMPARE(entries.at(1).title, u"Typed"_s);
        QCOMPARE(entries.at(1).url, u"https://www.example.org/news"_s);
        QVERIFY(entries.at(1).iconData.isEmpty());
        QCOMPARE(entries.at(2).url, u"http://192.168.1.1"_s);
        QCOMPARE(QImage::fromData(entries.at(2).iconData).convertToFormat(QImage::Format_ARGB32),
                 router->icon());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Four icons are expected: the three fixture links plus Router. Typed keeps the default
        // image and writes none.
        QCOMPARE(file.readAll().count("ICON="), 4);
        // The page's own link still holds the typed URL and the default icon after the export.
        QCOMPARE(typed->url(), u"www.example.org/news"_s);
        QVERIFY(typed->hasDefaultIcon());
    }

    void cancellingThePanelWritesNothing()
    {
        Fixture f;
        QTemporaryDir out;
        // No export path is scripted here, so the save panel's answer is a cancel.
        f.exportBookmarks();
        QVERIFY(f.alerts.asked.isEmpty());
        QVERIFY(QDir(out.path()).isEmpty());
        // Checks that nothing was written in the home folder either.
        QVERIFY(QDir(f.home.path()).entryList({u"*.html"_s}, QDir::Files).isEmpty());
    }

    void aFolderThatCannotBeWrittenIsReported()
    {
        Fixture f;
        QTemporaryDir out;
        // Makes the folder immutable so the write fails. The test is skipped where that cannot be
        // done.
        const ImmutableFlag locked(out.path());
        if (!locked.isSet())
            QSKIP("this file system or user cannot make a folder immutable");
        const QString path = out.filePath(u"Home.html"_s);
        f.alerts.exportPaths = {path};
        // Answers the single error alert that the failed write is expected to raise.
        f.alerts.answers = {Alerts::Answer::FirstButton};
        f.exportBookmarks();
        QCOMPARE(f.alerts.asked.size(), 1);
        QCOMPARE(f.alerts.asked[0].title, u"The bookmarks could not be exported."_s);
        QVERIFY2(f.alerts.asked[0].informativeText.startsWith(u"\u201C"_s + path +
                                                              u"\u201D could not be written: "_s),
                 qPrintable(f.alerts.asked[0].informativeText));
        QCOMPARE(f.alerts.asked[0].presentation, Alerts::Presentation::WindowModal);
        QVERIFY(!QFile::exists(path));
    }

    void unavailableWhileGrabbing()
    {
        Fixture f;
        // Both session checks are stubbed to pass, so grabbing can start.
        f.controller->grabberRoundTrip().setSessionChecks({[] { return true; }, [] { return true; }});
        const QTableView* orbels = f.window.orbelTable();
        // These clicks select the first orbel and then its first link before grabbing starts.
        QTest::mouseClick(orbels->viewport(), Qt::LeftButton, {},
                          orbels->visualRect(orbels->model()->index(0, 0)).center());
        const QTableView* links = f.window.linkTable();
        QTest::mouseClick(links->viewport(), Qt::LeftButton, {},
                          links->visualRect(links->model()->index(0, 0)).center());
        f.controller->grabberRoundTrip().startGrabbing();
        QVERIFY(f.controller->grabberRoundTrip().isGrabbing());
        // Both export and open stay disabled for as long as the grab runs.
        QVERIFY(!f.controller->bookmarks().exportAction()->isEnabled());
        QVERIFY(!f.controller->documents().openAction()->isEnabled());
        // Finishing with an empty result ends the grab and enables export again.
        f.controller->grabberRoundTrip().finishGrabbing({});
        QVERIFY(!f.controller->grabberRoundTrip().isGrabbing());
        QVERIFY(f.controller->bookmarks().exportAction()->isEnabled());
    }
};

QTEST_MAIN(TestBookmarkExport)
#include "tst_BookmarkExport.moc"
