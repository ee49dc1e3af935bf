#include "ScriptedAlerts.h"
#include "app/BookmarkImportDialog.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"
#include "model/OrbelProfile.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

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

QPushButton* cancelButton(BookmarkImportDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
}

// The file is read on a thread of its own; its folders show once it is read.
bool waitUntilRead(const BookmarkImportDialog& dialog)
{
    return QTest::qWaitFor([&dialog] { return !dialog.isLoading(); }, 10000);
}

// The panel's Import, then the controller's part once the panel has imported the checked folders.
bool importChecked(BookmarkImportDialog& dialog, MainWindowController& controller)
{
    importButton(dialog)->click();
    if (!QTest::qWaitFor([&dialog] { return dialog.result() == QDialog::Accepted; }, 10000))
        return false;
    controller.bookmarks().importBookmarks(dialog);
    return true;
}

// An HTML bookmark file of one folder of links, each with an icon of its own stored as the browser writes it.
QByteArray linksWithIcons(int count)
{
    QByteArray text = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><H3>Sites</H3>\n<DL><p>\n";
    for (int i = 0; i < count; ++i) {
        QImage icon(16, 16, QImage::Format_RGB32);
        icon.fill(qRgb(i % 256, i / 256 % 256, 90));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        text += "<DT><A HREF=\"https://s" + QByteArray::number(i) +
                ".example/\" ICON=\"data:image/png;base64," + png.toBase64() + "\">Site</A>\n";
    }
    return text + "</DL><p>\n</DL><p>\n";
}

// Runs the window's File > Import Bookmarks with the panel worked by work, which gets the panel once it is
// open; returns when the panel has closed.
void runImportPanel(MainWindowController& controller, const std::function<void(BookmarkImportDialog&)>& work)
{
    QTimer::singleShot(0, [&work] {
        auto* dialog = qobject_cast<BookmarkImportDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        work(*dialog);
        // A failed check above leaves the panel open: it is closed so that the test can end.
        if (dialog->isVisible())
            dialog->reject();
    });
    controller.bookmarks().openBookmarkImport();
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
        alerts.answers = {Alerts::Answer::FirstButton};
        QVERIFY(importChecked(dialog, controller));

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
        QCOMPARE(alerts.asked[0].icon, Alerts::Icon::Information);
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
        alerts.answers = {Alerts::Answer::FirstButton};
        controller.bookmarks().importBookmarks(dialog);
        QCOMPARE(controller.document().profile()->orbels()->size(), 0);
        QVERIFY(!controller.document().profile()->isModified());
    }

    // Cancel, pressed while the checked folders' icons are decoded, closes the panel with the import
    // stopped and the page as it was.
    void cancelStopsTheImportAndLeavesThePage()
    {
        QTemporaryDir folder;
        writeFile(folder.filePath(u"many.html"_s), linksWithIcons(3000));
        ScriptedAlerts alerts;
        MorphClock clock;
        MainWindow window;
        MainWindowController controller(window, alerts, clock);
        QFuture<void> work;
        bool wasImporting = false;
        runImportPanel(controller, [&](BookmarkImportDialog& dialog) {
            dialog.loadFile(folder.filePath(u"many.html"_s));
            QVERIFY(waitUntilRead(dialog));
            dialog.fetchIconsBox()->setChecked(false);
            importButton(dialog)->click();
            wasImporting = dialog.isImporting();
            work = dialog.work();
            cancelButton(dialog)->click();
        });
        QVERIFY(wasImporting);
        // Stopped by the time the panel closed.
        QVERIFY(work.isFinished());
        QVERIFY(work.isCanceled());
        QCOMPARE(controller.document().profile()->orbels()->size(), 0);
        QVERIFY(!controller.document().profile()->isModified());
        QCOMPARE(alerts.asked.size(), 0);
    }

    // Cancel while a file is read stops the reading too.
    void cancelStopsTheReading()
    {
        QTemporaryDir folder;
        writeFile(folder.filePath(u"many.html"_s), linksWithIcons(3000));
        BookmarkImportDialog dialog(folder.path());
        dialog.loadFile(folder.filePath(u"many.html"_s));
        const QFuture<void> work = dialog.work();
        cancelButton(dialog)->click();
        QVERIFY(work.isFinished());
        QVERIFY(work.isCanceled());
        QVERIFY(!dialog.isLoading());
        QCOMPARE(dialog.folderTree()->topLevelItemCount(), 0);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // The panel's bar follows the import link by link to its end; the links then reach the page.
    void importProgressReachesThePanel()
    {
        QTemporaryDir folder;
        writeFile(folder.filePath(u"some.html"_s), linksWithIcons(40));
        ScriptedAlerts alerts;
        MorphClock clock;
        MainWindow window;
        MainWindowController controller(window, alerts, clock);
        alerts.answers = {Alerts::Answer::FirstButton};
        QList<int> values;
        int maximum = -1;
        runImportPanel(controller, [&](BookmarkImportDialog& dialog) {
            dialog.loadFile(folder.filePath(u"some.html"_s));
            QVERIFY(waitUntilRead(dialog));
            dialog.fetchIconsBox()->setChecked(false);
            QProgressBar* bar = dialog.progressBar();
            connect(bar, &QProgressBar::valueChanged, bar, [&values, &maximum, bar](int value) {
                values.append(value);
                maximum = bar->maximum();
            });
            importButton(dialog)->click();
            QVERIFY(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, 10000));
        });
        QVERIFY(!values.isEmpty());
        QCOMPARE(values.last(), 40);
        QCOMPARE(maximum, 40);
        QCOMPARE(controller.document().profile()->orbels()->size(), 1);
        QCOMPARE(controller.document().profile()->orbels()->first()->links()->size(), 40);
        QCOMPARE(alerts.asked.size(), 1);
        QVERIFY2(alerts.asked[0].informativeText.startsWith(u"40 links in 1 new orbel, 40 with"_s),
                 qPrintable(alerts.asked[0].informativeText));
    }
};

QTEST_MAIN(TestBookmarkImport)
#include "tst_BookmarkImport.moc"
