#include "AppSession.h"
#include "bookmarks/BookmarkReader.h"
#include "model/OrbelProfile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// The whole import in the real program, by keyboard only: File > Import Bookmarks..., the browser found
// in the user's home, the panel's Import, the summary, then Save As; the saved page holds the bookmarks.
// File > Export Bookmarks... then writes them back as a bookmark file.
class TestBookmarkImportX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void importsFromTheBrowserFoundAtHome()
    {
        QTemporaryDir home;
        QTemporaryDir pages;
        QVERIFY(home.isValid() && pages.isValid());
        QVERIFY(QDir(home.path()).mkpath(u".config/chromium/Default"_s));
        // Enough links in each folder for the review before saving to pass the page as it is.
        QFile bookmarks(home.filePath(u".config/chromium/Default/Bookmarks"_s));
        QVERIFY(bookmarks.open(QIODevice::WriteOnly));
        auto url = [](const char* name, const char* address) {
            return QJsonObject{
                {u"type"_s, u"url"_s}, {u"name"_s, QLatin1String(name)}, {u"url"_s, QLatin1String(address)}};
        };
        auto folder = [](const char* name, const QJsonArray& children) {
            return QJsonObject{
                {u"type"_s, u"folder"_s}, {u"name"_s, QLatin1String(name)}, {u"children"_s, children}};
        };
        const QJsonObject tools =
            folder("Tools", {url("Build", "https://build.example/"), url("Test", "https://test.example/"),
                             url("Ship", "https://ship.example/")});
        const QJsonObject work =
            folder("Work", {url("Mail", "https://mail.example/"), url("Wiki", "https://wiki.example/"),
                            url("Run", "javascript:run()"), url("Plan", "https://plan.example/"), tools});
        const QJsonObject roots{{u"bookmark_bar"_s, folder("Bookmarks bar", {work})}};
        bookmarks.write(QJsonDocument(QJsonObject{{u"roots"_s, roots}}).toJson());
        bookmarks.close();
        QProcessEnvironment extra;
        extra.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u".config"_s));
        Session session(home.path(), extra);
        QVERIFY(session.start());

        session.key(u"alt+f"_s);
        session.key(u"i"_s);
        QVERIFY(session.waitForWindows(2));
        QCOMPARE(session.activateDialog(), u"Import Bookmarks"_s);
        // The list of browsers has the keyboard: the first one found is taken and its folders listed.
        session.key(u"Down"_s);
        QTest::qWait(500);
        // The sites of these bookmarks are not there to be asked for their icons.
        session.key(u"alt+f"_s);
        QTest::qWait(200);
        Session::keepScreen(u"bookmark-import-panel"_s);
        session.key(u"Return"_s);
        // The summary of what came and what was left out.
        QVERIFY(session.waitForWindows(2));
        QTest::qWait(500);
        Session::keepScreen(u"bookmark-import-summary"_s);
        session.activateDialog();
        session.key(u"Return"_s);
        QVERIFY(session.waitForWindows(1));
        QTRY_COMPARE(session.windowName(), u"Rizava*"_s);

        QVERIFY(session.chooseInPanel(u"a"_s, pages.filePath(u"Imported"_s)));
        // The sheet that tells where the page is.
        QVERIFY(session.waitForWindows(2));
        session.key(u"Return"_s);
        QVERIFY(session.waitForWindows(1));
        QTRY_COMPARE(session.windowName(), u"Imported \u2014 Rizava"_s);

        // And back to a browser: File > Export Bookmarks..., a name typed without its type.
        QVERIFY(session.chooseInPanel(u"e"_s, pages.filePath(u"Exported"_s)));
        QVERIFY(session.waitForWindows(1));
        QVERIFY(session.quit());
        QString error;
        const auto exported = BookmarkReader::read(pages.filePath(u"Exported.html"_s), &error);
        QVERIFY2(exported, qPrintable(error));
        QCOMPARE(exported->children.size(), 2);
        QCOMPARE(exported->children.at(1).title, u"Work/Tools"_s);
        QCOMPARE(exported->children.at(1).children.size(), 3);
        QCOMPARE(exported->children.at(1).children.at(2).url, u"https://ship.example/"_s);

        const auto page = OrbelProfile::fromPageFolder(pages.path(), u"Imported.rizava"_s);
        QVERIFY(page);
        QCOMPARE(page->orbels()->size(), 2);
        QCOMPARE(page->orbels()->at(0)->title(), u"Work"_s);
        QCOMPARE(page->orbels()->at(0)->links()->size(), 3);
        QCOMPARE(page->orbels()->at(1)->title(), u"Work/Tools"_s);
        QCOMPARE(page->orbels()->at(1)->links()->last()->url(), u"https://ship.example/"_s);
    }
};

QTEST_MAIN(TestBookmarkImportX11)
#include "tst_BookmarkImport_x11.moc"
