#include "ScriptedAlerts.h"
#include "app/BookmarkImportDialog.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"
#include "model/OrbelProfile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(RIZAVA_TEST_DATA "/model/bookmarks/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QTreeWidgetItem* findFolder(QTreeWidget* tree, const QString& title)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QPushButton* importButton(BookmarkImportDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// The file is read on a thread of its own; its folders show once it is read.
bool waitUntilRead(const BookmarkImportDialog& dialog)
{
    return QTest::qWaitFor([&dialog] { return !dialog.isLoading(); }, 10000);
}

// A home folder with a Chromium profile and a damaged Firefox profile.
struct BrowserHome
{
    QTemporaryDir home;
    BrowserHome()
    {
        writeFile(home.filePath(u".config/chromium/Default/Bookmarks"_s), fixture(u"Bookmarks"_s));
        writeFile(home.filePath(u".mozilla/firefox/x1.default/places.sqlite"_s),
                  QByteArray("SQLite format 3\0", 16) + QByteArray(2000, 'x'));
        // A profile without bookmarks is not offered.
        QDir(home.path()).mkpath(u".config/google-chrome/Profile 1"_s);
    }
};

} // namespace

class TestBookmarkImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offersTheBrowsersAndListsTheChosenOnesFolders()
    {
        BrowserHome browsers;
        BookmarkImportDialog dialog(browsers.home.path());
        QListWidget* sources = dialog.sourceList();
        QCOMPARE(sources->count(), 2);
        QCOMPARE(sources->item(0)->text(), u"Firefox: x1.default"_s);
        QCOMPARE(sources->item(1)->text(), u"Chromium: Default"_s);
        QVERIFY(!importButton(dialog)->isEnabled());

        // A damaged database says why and offers nothing to import.
        sources->setCurrentRow(0);
        // Nothing to import while the file is read.
        QVERIFY(!importButton(dialog)->isEnabled());
        QVERIFY(waitUntilRead(dialog));
        QVERIFY2(dialog.messageLabel()->text().contains(u"database"_s),
                 qPrintable(dialog.messageLabel()->text()));
        QCOMPARE(dialog.folderTree()->topLevelItemCount(), 0);
        QVERIFY(!importButton(dialog)->isEnabled());

        sources->setCurrentRow(1);
        QVERIFY(waitUntilRead(dialog));
        QVERIFY(dialog.messageLabel()->text().isEmpty());
        QTreeWidgetItem* bar = findFolder(dialog.folderTree(), u"Bookmarks bar"_s);
        QTreeWidgetItem* work = findFolder(dialog.folderTree(), u"Work"_s);
        QTreeWidgetItem* tools = findFolder(dialog.folderTree(), u"Tools & Co"_s);
        QVERIFY(bar && work && tools);
        QCOMPARE(work->parent(), bar);
        // Folders with web links are offered checked; one without cannot be checked at all.
        QCOMPARE(work->text(1), u"1"_s);
        QCOMPARE(work->checkState(0), Qt::Checked);
        QVERIFY(!(bar->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(importButton(dialog)->isEnabled());
        work->setCheckState(0, Qt::Unchecked);
        tools->setCheckState(0, Qt::Unchecked);
        QVERIFY(!importButton(dialog)->isEnabled());
    }

    void aFileReplacedWhileReadIsNotShown()
    {
        BrowserHome browsers;
        BookmarkImportDialog dialog(browsers.home.path());
        QSignalSpy loaded(&dialog, &BookmarkImportDialog::fileLoaded);
        dialog.loadFile(browsers.home.filePath(u".mozilla/firefox/x1.default/places.sqlite"_s));
        dialog.loadFile(browsers.home.filePath(u".config/chromium/Default/Bookmarks"_s));
        // Both readings end and their answers arrive; only the second is shown.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QVERIFY(waitUntilRead(dialog));
        QCoreApplication::processEvents();
        QCOMPARE(loaded.size(), 1);
        QVERIFY2(dialog.messageLabel()->text().isEmpty(), qPrintable(dialog.messageLabel()->text()));
        QVERIFY(findFolder(dialog.folderTree(), u"Work"_s));
    }

    void appendsTheCheckedFoldersToThePage()
    {
        BrowserHome browsers;
        ScriptedAlerts alerts;
        MorphClock clock;
        MainWindow window;
        MainWindowController controller(window, alerts, clock);
        // The page already has a link whose icon file name the import must not take again.
        controller.editing().addOrbel();
        auto existing = std::make_shared<Link>();
        existing->setIconFilename(u"icon_1.png"_s);
        controller.document().profile()->orbels()->first()->links()->append(existing);
        controller.document().profile()->setModified(false);

        BookmarkImportDialog dialog(browsers.home.path());
        dialog.loadFile(browsers.home.filePath(u".config/chromium/Default/Bookmarks"_s));
        QVERIFY(waitUntilRead(dialog));
        findFolder(dialog.folderTree(), u"Tools & Co"_s)->setCheckState(0, Qt::Unchecked);
        // Offered, but the fixture's sites are not there to ask.
        QVERIFY(dialog.fetchesIcons());
        dialog.fetchIconsBox()->setChecked(false);
        alerts.answers = {1};
        controller.bookmarks().importBookmarks(dialog);

        const auto orbels = controller.document().profile()->orbels();
        QCOMPARE(orbels->size(), 2);
        QCOMPARE(orbels->at(1)->title(), u"Work"_s);
        QCOMPARE(orbels->at(1)->links()->size(), 1);
        const Link& link = *orbels->at(1)->links()->first();
        QCOMPARE(link.url(), u"https://example.com/a?x=1&y=2"_s);
        QVERIFY(!link.iconFilename().isEmpty());
        QVERIFY(link.iconFilename() != u"icon_1.png"_s);
        QVERIFY(controller.document().profile()->isModified());
        QCOMPARE(window.orbelTable()->model()->rowCount(), 2);
        QCOMPARE(alerts.asked.size(), 1);
        QCOMPARE(alerts.asked[0].title, u"Bookmarks imported"_s);
        QVERIFY2(alerts.asked[0].informativeText.startsWith(u"1 link in 1 new orbel"_s),
                 qPrintable(alerts.asked[0].informativeText));
        QVERIFY(alerts.asked[0].informativeText.contains(u"1 entry that is not a web address"_s));
    }

    void aFileThatCannotBeReadChangesNothing()
    {
        BrowserHome browsers;
        ScriptedAlerts alerts;
        MorphClock clock;
        MainWindow window;
        MainWindowController controller(window, alerts, clock);
        BookmarkImportDialog dialog(browsers.home.path());
        dialog.loadFile(browsers.home.filePath(u".mozilla/firefox/x1.default/places.sqlite"_s));
        QVERIFY(waitUntilRead(dialog));
        alerts.answers = {1};
        controller.bookmarks().importBookmarks(dialog);
        QCOMPARE(controller.document().profile()->orbels()->size(), 0);
        QVERIFY(!controller.document().profile()->isModified());
    }
};

QTEST_MAIN(TestBookmarkImport)
#include "tst_BookmarkImport.moc"
