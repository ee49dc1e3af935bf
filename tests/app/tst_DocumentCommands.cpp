/*
 * Drives the document commands (New, Open, Open Recent, Save, Save As, Close and Revert) and the
 * web and About commands against the real window and controller, with scripted alerts and panels
 * and a recording desktop. Each test builds a Fixture. It queues button answers in alerts.answers
 * and paths in alerts.openPaths or alerts.savePaths, triggers an action, and then checks which
 * alerts were asked, what the profile became and which menu items are enabled. Data-driven tests
 * walk each transition table row by row. saveTransitions mounts a small tmpfs so it can make the
 * page folder read-only part way through.
 */
#include "PageFolderFixture.h"
#include "RecordingDesktop.h"
#include "ScriptedAlerts.h"
#include "TmpfsMount.h"
#include "WindowUnderTest.h"
#include "app/AboutDialog.h"
#include "app/DocumentCommands.h"
#include "app/IconWorkflow.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/SaveWarningDialog.h"
#include "app/WebPages.h"
#include "desktop/MorphClock.h"
#include "model/OrbelProfile.h"
#include "views/OrbelListModel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Save, Save As, Close, New, Revert, load page button.
using MenuStates = QList<bool>;

// Reads the six enabled states in the order the MenuStates alias gives, so a test can compare one
// list such as {false, false, true, true, true, true}.
MenuStates menuStates(WindowUnderTest& f)
{
    const DocumentCommands& documents = f.controller->documents();
    return {documents.saveAction()->isEnabled(),   documents.saveAsAction()->isEnabled(),
            documents.closeAction()->isEnabled(),  documents.newAction()->isEnabled(),
            documents.revertAction()->isEnabled(), f.window.loadPageInBrowserButton()->isEnabled()};
}

// The alert titles the tests expect: reviewTitle for the review before saving, and openTitle for
// the unsaved-changes question. Close, New and Revert ask that question under the same "Sure?"
// title.
const QString reviewTitle = u"Take my word for it!"_s;
const QString openTitle = u"Sure?"_s;

// Keeps the order in which the alerts were asked, so one comparison checks both which alerts came
// and their order.
QStringList askedTitles(const ScriptedAlerts& alerts)
{
    QStringList titles;
    for (const auto& alert : alerts.asked)
        titles.append(alert.title);
    return titles;
}

std::shared_ptr<Orbel> makeOrbel(const QString& title, int links)
{
    auto orbel = std::make_shared<Orbel>();
    orbel->setTitle(title);
    for (int n = 0; n < links; ++n) {
        auto link = std::make_shared<Link>();
        link->setTitle(title + QString::number(n));
        link->setUrl(u"https://example.net/"_s + title + QString::number(n));
        link->setIconFilename(u"icon_%1_%2.png"_s.arg(title).arg(n));
        QImage icon(80, 80, QImage::Format_RGB32);
        icon.fill(QColor::fromHsv(40 * n, 200, 200));
        link->setIcon(icon);
        orbel->links()->append(link);
    }
    return orbel;
}

// The real window and controller, scripted dialogs, a recording desktop and a private home folder.
struct Fixture : WindowUnderTest
{
    OrbelProfile& profile() { return *controller->document().profile(); }
    DocumentCommands& documents() { return controller->documents(); }

    // Two orbels the review has nothing to say about; the document is then changed.
    void fillWithAGoodPage()
    {
        OrbelListModel& orbels = controller->tables().orbelModel();
        // Inserting at rowCount appends after any orbels already there. It goes through the table
        // model, as an edit in the window would.
        orbels.insertOrbels(orbels.rowCount(), {makeOrbel(u"News"_s, 3), makeOrbel(u"Tools"_s, 4)});
    }

    // The state "saved" in base/name, written as a save from the window would write it.
    void saveInPlace(const QString& base, const QString& name)
    {
        QVERIFY(controller->document().saveTo(base, name));
    }

    // Rows of the link table, which lists the links of the orbel selected in the orbel table.
    int linkRows() { return controller->tables().linkModel().rowCount(); }
};

// Writes a page titled "Saved Earlier" straight through OrbelProfile, without the window. It holds
// Music with 5 links and Shops with 3. Once opened, that gives 2 orbels, and 5 link rows for the
// first orbel, which is selected.
void writeGoodPageFolder(const QString& base, const QString& name)
{
    QVERIFY(QDir().mkpath(base));
    OrbelProfile page;
    page.setTitle(u"Saved Earlier"_s);
    page.orbels()->append(makeOrbel(u"Music"_s, 5));
    page.orbels()->append(makeOrbel(u"Shops"_s, 3));
    QVERIFY(page.saveToBaseFolder(base, name));
}

} // namespace

class TestDocumentCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The tests below expect "Rizava" in the configuration path and in the window title. It is set
    // once, before any test runs.
    void initTestCase() { QCoreApplication::setApplicationName(u"Rizava"_s); }

    // Slashes and control characters each become a space, and leading dots are dropped so the
    // folder is not hidden. A title with nothing usable left becomes "Untitled". A 300-character
    // title is cut to 100 characters before ".rizava" is added.
    void theSavePanelProposesTheTitleAsAName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"My Favorite Websites"_s << u"My Favorite Websites.rizava"_s;
        QTest::newRow("slashes") << u"News/Weather\\Sport"_s << u"News Weather Sport.rizava"_s;
        QTest::newRow("control characters") << u"Tab\there\nnow"_s << u"Tab here now.rizava"_s;
        QTest::newRow("a hidden name") << u"..secret"_s << u"secret.rizava"_s;
        QTest::newRow("nothing usable") << u" / . "_s << u"Untitled.rizava"_s;
        QTest::newRow("empty") << QString() << u"Untitled.rizava"_s;
        QTest::newRow("too long") << QString(300, u'x') << QString(100, u'x') + u".rizava"_s;
        QTest::newRow("other scripts kept") << u"Ünïcødé ページ"_s << u"Ünïcødé ページ.rizava"_s;
    }
    void theSavePanelProposesTheTitleAsAName()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(DocumentCommands::proposedPageName(title), name);
    }

    void pagesOpenedOrSavedAreRecent()
    {
        Fixture f;
        const QString base = f.home.path() + u"/Pages"_s;
        writeGoodPageFolder(base, u"Earlier.rizava"_s);
        QMenu* recent = f.documents().openRecentMenu();
        // Emitting aboutToShow first lets the menu build its list, as it does when it opens. A
        // disabled item is marked " (off)".
        const auto shown = [recent] {
            Q_EMIT recent->aboutToShow();
            QStringList texts;
            for (const QAction* action : recent->actions())
                texts.append(action->text() + (action->isEnabled() ? QString() : u" (off)"_s));
            return texts;
        };
        // With a fresh home nothing is recent yet, and the single placeholder item is disabled.
        QCOMPARE(shown(), QStringList{u"No Recent Pages (off)"_s});

        f.alerts.openPaths = {base + u"/Earlier.rizava"_s};
        f.documents().openAction()->trigger();
        f.fillWithAGoodPage();
        f.alerts.savePaths = {base + u"/Later.rizava"_s};
        f.documents().saveAsAction()->trigger();
        // Newest first: the page saved last leads the list.
        QCOMPARE(shown(), (QStringList{u"Later.rizava"_s, u"Earlier.rizava"_s}));

        // Chosen from the menu, the page opens as Open opens it.
        f.documents().closeSaveWarningDialog();
        // Index 1 is Earlier.rizava. Opening it moves it to the front, as the next check shows.
        recent->actions().at(1)->trigger();
        QCOMPARE(f.profile().filename(), u"Earlier.rizava"_s);
        QCOMPARE(f.profile().title(), u"Saved Earlier"_s);
        QCOMPARE(shown(), (QStringList{u"Earlier.rizava"_s, u"Later.rizava"_s}));

        // A page that went away is left out.
        QVERIFY(QDir(base + u"/Later.rizava"_s).removeRecursively());
        // The removed folder is dropped the next time the menu is shown, which leaves one entry.
        QCOMPARE(shown(), QStringList{u"Earlier.rizava"_s});

        // Kept in Rizava's own configuration folder, and listed by the desktop too.
        QVERIFY(QFile::exists(f.home.path() + u"/config/Rizava/Rizava.conf"_s));
        // Both pages must appear in recently-used.xbel as encoded file URLs. That includes
        // Later.rizava, which the menu left out but this list still holds.
        QFile used(f.home.path() + u"/data/recently-used.xbel"_s);
        QVERIFY(used.open(QIODevice::ReadOnly));
        const QByteArray list = used.readAll();
        QVERIFY(list.contains(QUrl::fromLocalFile(base + u"/Earlier.rizava"_s).toEncoded()));
        QVERIFY(list.contains(QUrl::fromLocalFile(base + u"/Later.rizava"_s).toEncoded()));
    }

    void saveAsWritesThePageAndShowsWhereItIs()
    {
        Fixture f;
        f.fillWithAGoodPage();
        const QString base = f.home.path() + u"/Pages"_s;
        QVERIFY(QDir().mkpath(base));
        // The scripted panel answers with this path. The page is written as a folder, Home.rizava,
        // holding rizava.xml and rizava.html.
        f.alerts.savePaths = {base + u"/Home.rizava"_s};
        f.controller->documents().saveAsAction()->trigger();

        // No alert is asked, because the two-orbel page gives the review nothing to warn about.
        QCOMPARE(askedTitles(f.alerts), QStringList());
        QVERIFY(QFile::exists(base + u"/Home.rizava/rizava.xml"_s));
        QVERIFY(QFile::exists(base + u"/Home.rizava/rizava.html"_s));
        QCOMPARE(f.profile().basePath(), base);
        QCOMPARE(f.profile().filename(), u"Home.rizava"_s);
        QVERIFY(!f.profile().isModified());
        // The folder the page was saved into is remembered for the next panel.
        QCOMPARE(f.controller->documents().lastUsedSaveLoadPath(), base);
        // Saved with a place: only Close, New, Revert and the page button.
        QCOMPARE(menuStates(f), (MenuStates{false, false, true, true, true, true}));

        // After a Save As, the save-warning sheet is shown window-modal and names the page's HTML
        // file. A click on its push button hides it.
        SaveWarningDialog* sheet = f.documents().saveWarningDialog();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->pagePath(), base + u"/Home.rizava/rizava.html"_s);
        QTest::mouseClick(sheet->findChild<QPushButton*>(), Qt::LeftButton);
        QVERIFY(!sheet->isVisible());

        // The page button then opens that HTML file through the recording desktop, which records
        // exactly one URL.
        QTest::mouseClick(f.window.loadPageInBrowserButton(), Qt::LeftButton);
        QCOMPARE(f.desktop.opened, QList<QUrl>{QUrl::fromLocalFile(base + u"/Home.rizava/rizava.html"_s)});
    }

    // Every way through Save and Save As: the review, the panel and the writing, each declined or failing.
    void saveTransitions_data()
    {
        // placed: the page was first saved in oldBase. saveAs: Save As is triggered instead of
        // Save. answers: button presses for the alerts, in order. panelAnswered: the save panel
        // returns a path, otherwise it is cancelled. readOnly: the tmpfs is remounted read-only
        // before the command. titles: the alert titles expected, in order. written: whether the
        // page ends up saved.
        QTest::addColumn<bool>("placed");
        QTest::addColumn<bool>("review"); // the page is one empty orbel, which the review warns about
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<QList<Alerts::Answer>>("answers");
        QTest::addColumn<bool>("panelAnswered");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("written");

        const QStringList none;
        const QStringList review{reviewTitle};
        const QStringList failed{u"save failed"_s};
        const QStringList reviewFailed{reviewTitle, u"save failed"_s};
        // An untitled page has no place yet, so Save goes through the panel just as Save As does.
        QTest::newRow("untitled: Save runs Save As")
            << false << false << false << QList<Alerts::Answer>{} << true << false << none << true;
        QTest::newRow("untitled: one review, then the panel")
            << false << true << false << QList<Alerts::Answer>{Alerts::Answer::SecondButton} << true << false
            << review << true;
        QTest::newRow("untitled: review declined")
            << false << true << false << QList<Alerts::Answer>{Alerts::Answer::FirstButton} << true << false
            << review << false;
        QTest::newRow("untitled: panel cancelled")
            << false << false << false << QList<Alerts::Answer>{} << false << false << none << false;
        // The single answer, FirstButton, closes the "save failed" alert. No review is asked,
        // because the page is not the empty-orbel one.
        QTest::newRow("untitled: read-only folder")
            << false << false << true << QList<Alerts::Answer>{Alerts::Answer::FirstButton} << true << true
            << failed << false;
        QTest::newRow("saved: Save in place")
            << true << false << false << QList<Alerts::Answer>{} << false << false << none << true;
        QTest::newRow("saved: review declined")
            << true << true << false << QList<Alerts::Answer>{Alerts::Answer::FirstButton} << false << false
            << review << false;
        QTest::newRow("saved: Save Anyway")
            << true << true << false << QList<Alerts::Answer>{Alerts::Answer::SecondButton} << false << false
            << review << true;
        // Two answers are queued: SecondButton ("Save Anyway") for the review, then FirstButton to
        // close the failure alert.
        QTest::newRow("saved: read-only folder")
            << true << true << false
            << QList<Alerts::Answer>{Alerts::Answer::SecondButton, Alerts::Answer::FirstButton} << false
            << true << reviewFailed << false;
        QTest::newRow("saved: Save As elsewhere")
            << true << false << true << QList<Alerts::Answer>{} << true << false << none << true;
        QTest::newRow("saved: Save As cancelled")
            << true << false << true << QList<Alerts::Answer>{} << false << false << none << false;
        QTest::newRow("saved: Save As into a read-only folder")
            << true << false << true << QList<Alerts::Answer>{Alerts::Answer::FirstButton} << true << true
            << failed << false;
    }
    void saveTransitions()
    {
        QFETCH(bool, placed);
        QFETCH(bool, review);
        QFETCH(bool, saveAs);
        QFETCH(QList<Alerts::Answer>, answers);
        QFETCH(bool, panelAnswered);
        QFETCH(bool, readOnly);
        QFETCH(QStringList, titles);
        QFETCH(bool, written);

        // A 4 MiB tmpfs (4 × 1024 × 1024 bytes) gives a folder that can be remounted read-only
        // part way through the test. When it cannot be mounted, the test is skipped.
        TmpfsMount disk(4 * 1024 * 1024);
        if (!disk.isMounted())
            QSKIP(qPrintable(u"no tmpfs: "_s + disk.errorString()));
        Fixture f;
        // The review case inserts through the model and then clears the modified flag. The other
        // case appends to the profile directly. Either way, the title change below marks the
        // document modified.
        if (review) {
            f.controller->tables().orbelModel().insertOrbels(f.controller->tables().orbelModel().rowCount(),
                                                             {makeOrbel(u"Empty"_s, 0)});
            f.controller->document().setModified(false);
        } else {
            f.profile().orbels()->append(makeOrbel(u"News"_s, 3));
        }
        const QString oldBase = disk.path() + u"/Old"_s;
        const QString newBase = disk.path() + u"/New"_s;
        QVERIFY(QDir().mkpath(oldBase) && QDir().mkpath(newBase));
        // This save in place uses the profile's default title. The unwritten rows later read that
        // title back from oldBase.
        if (placed)
            f.saveInPlace(oldBase, u"Home.rizava"_s);
        f.profile().setTitle(u"Changed"_s);
        f.controller->document().markModified();
        // Recorded so the test can show that a failed or declined save leaves the last-used folder
        // unchanged.
        const QString startFolder = f.controller->documents().lastUsedSaveLoadPath();
        // Remounting only after the first save lets that save succeed, so only the command under
        // test meets the read-only folder.
        if (readOnly)
            QVERIFY(disk.remountReadOnly());
        if (panelAnswered)
            f.alerts.savePaths = {newBase + u"/Page.rizava"_s};
        f.alerts.answers = answers;

        // The Save menu item waits for a place; the command itself still runs as Save As without one.
        QCOMPARE(f.controller->documents().saveAction()->isEnabled(), placed);
        // save() is called directly here, because triggering a disabled QAction does nothing.
        if (!saveAs && !placed)
            f.documents().save();
        else
            (saveAs ? f.controller->documents().saveAsAction() : f.controller->documents().saveAction())
                ->trigger();

        QCOMPARE(askedTitles(f.alerts), titles);
        // Every queued answer must have been used, so the row's expected alerts really came up.
        QVERIFY(f.alerts.answers.isEmpty());
        // The alert says why, in the page folder's own words.
        if (titles.contains(u"save failed"_s))
            QVERIFY2(f.alerts.asked.last().informativeText.endsWith(u": the file system is read-only"_s),
                     qPrintable(f.alerts.asked.last().informativeText));
        // toNewPlace is true whenever the panel is involved: an untitled Save, or any Save As.
        const bool toNewPlace = !placed || saveAs;
        // The panel proposes the page's title as the name.
        const bool reviewDeclined = review && answers.value(0) == Alerts::Answer::FirstButton;
        // The panel is reached only if the review was not declined. It proposes the title with
        // ".rizava" added, so "Changed" gives "Changed.rizava".
        QCOMPARE(f.alerts.proposedSaveNames,
                 toNewPlace && !reviewDeclined ? QStringList{u"Changed.rizava"_s} : QStringList());
        // Examples: "saved: Save As cancelled" is not written, so the base stays oldBase.
        // "untitled: panel cancelled" leaves it empty. A written Save As gives newBase.
        const QString expectedBase = written && toNewPlace ? newBase : (placed ? oldBase : QString());
        QCOMPARE(f.profile().basePath(), expectedBase);
        QCOMPARE(f.profile().isModified(), !written);
        QCOMPARE(f.controller->documents().lastUsedSaveLoadPath(),
                 written && toNewPlace ? newBase : startFolder);
        // The sheet appears only after a successful save to a new place, never after a Save in
        // place.
        const bool sheetShown =
            f.documents().saveWarningDialog() && f.documents().saveWarningDialog()->isVisible();
        QCOMPARE(sheetShown, written && toNewPlace);
        if (written) {
            const auto reread = OrbelProfile::fromPageFolder(f.profile().basePath(), f.profile().filename());
            QVERIFY(reread);
            QCOMPARE(reread->title(), u"Changed"_s);
            // Written and no longer unsaved: Save and Save As wait for the next change.
            QCOMPARE(menuStates(f).mid(0, 2), (MenuStates{false, false}));
        } else {
            // Unwritten, the page is still modified, so Save As stays enabled.
            QCOMPARE(menuStates(f).at(1), true);
        }
        // A failed or declined save must leave the earlier folder as it was, still holding the
        // default title.
        if (!written && placed) {
            const auto reread = OrbelProfile::fromPageFolder(oldBase, u"Home.rizava"_s);
            QVERIFY(reread);
            QCOMPARE(reread->title(), u"My Favorite Websites"_s);
        }
    }

    // After "Save Anyway" the same warning is not shown again for the same page; another one is, and so is
    // the same one for another page.
    void theReviewAsksOnceForEachWarning()
    {
        Fixture f;
        OrbelListModel& orbels = f.controller->tables().orbelModel();
        // An orbel with no links is what the review warns about. saveInPlace writes the page
        // without asking, so no alert has been counted yet.
        orbels.insertOrbels(0, {makeOrbel(u"Empty"_s, 0)});
        const QString base = f.home.path() + u"/Pages"_s;
        QVERIFY(QDir().mkpath(base));
        f.saveInPlace(base, u"Home.rizava"_s);
        // Changes the title so there is something to save, then triggers Save, which goes through
        // the review.
        const auto saveEdited = [&f](const QString& title) {
            f.profile().setTitle(title);
            f.controller->document().markModified();
            f.controller->documents().saveAction()->trigger();
        };

        f.alerts.answers = {Alerts::Answer::SecondButton};
        saveEdited(u"First"_s);
        QCOMPARE(askedTitles(f.alerts), QStringList{reviewTitle});
        const QString firstWarning = f.alerts.asked.at(0).informativeText;
        QVERIFY(!f.profile().isModified());

        // Same warning on the same page: the page saves, and no new alert is asked.
        saveEdited(u"Second"_s);
        QCOMPARE(f.alerts.asked.size(), 1);
        QVERIFY(!f.profile().isModified());
        QCOMPARE(OrbelProfile::fromPageFolder(base, u"Home.rizava"_s)->title(), u"Second"_s);

        // Another orbel without links: another warning, asked about; "Ok" saves nothing.
        orbels.setData(orbels.index(0, OrbelListModel::TitleColumn), u"Bare"_s);
        f.alerts.answers = {Alerts::Answer::FirstButton};
        saveEdited(u"Third"_s);
        QCOMPARE(askedTitles(f.alerts), (QStringList{reviewTitle, reviewTitle}));
        // Renaming the orbel changes the alert's text, and the review treats that as another
        // warning.
        QVERIFY(f.alerts.asked.at(1).informativeText != firstWarning);
        QVERIFY(f.profile().isModified());
        QCOMPARE(OrbelProfile::fromPageFolder(base, u"Home.rizava"_s)->title(), u"Second"_s);
        // Declined, it is asked again.
        f.alerts.answers = {Alerts::Answer::SecondButton};
        saveEdited(u"Fourth"_s);
        // With SecondButton ("Save Anyway") this time, the save goes through: three alerts in all.
        QCOMPARE(f.alerts.asked.size(), 3);
        QVERIFY(!f.profile().isModified());

        // The same page read again is another page for the review: it asks once more.
        f.alerts.openPaths = {base + u"/Home.rizava"_s};
        // Opening the folder again sets up a new profile, so the warnings answered for the earlier
        // one are asked again.
        f.controller->documents().openAction()->trigger();
        f.alerts.answers = {Alerts::Answer::SecondButton};
        saveEdited(u"Fifth"_s);
        QCOMPARE(f.alerts.asked.size(), 4);
        // The text matches the previous alert, which shows it is the same warning asked again, not
        // a new one.
        QCOMPARE(f.alerts.asked.at(3).informativeText, f.alerts.asked.at(2).informativeText);
    }

    // Open from every state: asked first only with unsaved changes; cancelled, unreadable or loaded.
    void openTransitions_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QList<Alerts::Answer>>("answers");
        // "good", "no profile file", "huge profile file", or empty for a cancelled panel
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("loaded");

        // "Sorry!" is the title of the alert for a folder that cannot be read.
        const QString sorry = u"Sorry!"_s;
        QTest::newRow("nothing unsaved: no alert")
            << false << QList<Alerts::Answer>{} << u"good"_s << QStringList{} << true;
        QTest::newRow("unsaved: Go Ahead") << true << QList<Alerts::Answer>{Alerts::Answer::SecondButton}
                                           << u"good"_s << QStringList{openTitle} << true;
        QTest::newRow("unsaved: Cancel, no panel")
            << true << QList<Alerts::Answer>{Alerts::Answer::ThirdButton} << u"good"_s
            << QStringList{openTitle} << false;
        QTest::newRow("panel cancelled")
            << false << QList<Alerts::Answer>{} << QString() << QStringList{} << false;
        QTest::newRow("folder without its profile file")
            << false << QList<Alerts::Answer>{Alerts::Answer::FirstButton} << u"no profile file"_s
            << QStringList{sorry} << false;
        // SecondButton ("Go Ahead") answers the unsaved-changes question, then FirstButton closes
        // the "Sorry!" alert.
        QTest::newRow("unsaved: folder without its profile file")
            << true << QList<Alerts::Answer>{Alerts::Answer::SecondButton, Alerts::Answer::FirstButton}
            << u"no profile file"_s << QStringList{openTitle, sorry} << false;
        // The gigabyte-sized rizava.xml is made by resizing a file, not by writing data. Opening
        // it must end in "Sorry!" and must not load.
        QTest::newRow("profile file of a sparse gigabyte")
            << false << QList<Alerts::Answer>{Alerts::Answer::FirstButton} << u"huge profile file"_s
            << QStringList{sorry} << false;
    }
    void openTransitions()
    {
        QFETCH(bool, unsaved);
        QFETCH(QList<Alerts::Answer>, answers);
        QFETCH(QString, folder);
        QFETCH(QStringList, titles);
        QFETCH(bool, loaded);

        Fixture f;
        const QString base = f.home.path() + u"/Pages"_s;
        writeGoodPageFolder(base, u"Good.rizava"_s);
        // Weird.rizava has only an icons subfolder and no rizava.xml; it is the "no profile file"
        // case.
        QVERIFY(QDir().mkpath(base + u"/Weird.rizava/icons"_s));
        writeGoodPageFolder(base, u"Huge.rizava"_s);
        // 1 << 30 bytes is 1 GiB. The good page written just before is extended with zeros to that
        // size.
        QVERIFY(QFile(base + u"/Huge.rizava/rizava.xml"_s).resize(qint64(1) << 30));
        // The starting page is one orbel, "Mine", with 4 links, selected, and "Mine" in the title
        // field. An unloaded result can then be told apart from a loaded one (2 orbels, 5 links).
        f.controller->tables().orbelModel().insertOrbels(f.controller->tables().orbelModel().rowCount(),
                                                         {makeOrbel(u"Mine"_s, 4)});
        f.controller->document().setModified(false);
        f.window.orbelTable()->selectRow(0);
        f.window.titleEdit()->setText(u"Mine"_s);
        if (unsaved)
            f.controller->document().markModified();
        // Kept so the test can tell whether the very same profile object is still in place.
        const auto before = f.controller->document().profile();
        const QString startFolder = f.controller->documents().lastUsedSaveLoadPath();
        f.alerts.answers = answers;
        // The folder column picks the row's case. An empty value leaves openPaths empty, so the
        // panel is cancelled.
        if (folder == u"good"_s)
            f.alerts.openPaths = {base + u"/Good.rizava"_s};
        else if (folder == u"huge profile file"_s)
            f.alerts.openPaths = {base + u"/Huge.rizava"_s};
        else if (!folder.isEmpty())
            f.alerts.openPaths = {base + u"/Weird.rizava"_s};

        f.controller->documents().openAction()->trigger();

        QCOMPARE(askedTitles(f.alerts), titles);
        if (!titles.isEmpty() && titles.constFirst() == openTitle)
            QCOMPARE(f.alerts.asked.constFirst().presentation, Alerts::Presentation::WindowModal);
        // The panel is skipped only when the unsaved-changes question is cancelled with
        // ThirdButton. In the row "unsaved: Cancel, no panel" the queued path is never taken, so
        // openPaths stays non-empty.
        const bool panelShown = !(unsaved && answers.value(0) == Alerts::Answer::ThirdButton);
        QCOMPARE(f.alerts.openPaths.isEmpty(), panelShown || folder.isEmpty());
        // Any way of not loading must leave everything as it was: the profile object, its modified
        // flag, the last-used folder, both tables and the title field.
        if (!loaded) {
            QCOMPARE(f.controller->document().profile(), before);
            QCOMPARE(f.profile().isModified(), unsaved);
            QCOMPARE(f.controller->documents().lastUsedSaveLoadPath(), startFolder);
            QCOMPARE(f.controller->tables().orbelModel().rowCount(), 1);
            QCOMPARE(f.linkRows(), 4);
            QCOMPARE(f.window.titleEdit()->text(), u"Mine"_s);
            return;
        }
        QCOMPARE(f.profile().title(), u"Saved Earlier"_s);
        QCOMPARE(f.profile().basePath(), base);
        QCOMPARE(f.profile().filename(), u"Good.rizava"_s);
        QVERIFY(!f.profile().isModified());
        QCOMPARE(f.controller->documents().lastUsedSaveLoadPath(), base);
        QCOMPARE(f.window.titleEdit()->text(), u"Saved Earlier"_s);
        QCOMPARE(f.controller->tables().orbelModel().rowCount(), 2);
        // After loading, exactly one row is selected: the first orbel.
        QCOMPARE(f.window.orbelTable()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(f.window.orbelTable()->selectionModel()->selectedRows().constFirst().row(), 0);
        // The first orbel's links are listed and the hints follow.
        QCOMPARE(f.linkRows(), 5);
        QCOMPARE(f.controller->tables().linkModel().index(0, LinkListModel::TitleColumn).data().toString(),
                 u"Music0"_s);
        // With rows in both tables, neither hint is visible.
        QVERIFY(!f.window.orbelTableHint()->isVisibleTo(&f.window));
        QVERIFY(!f.window.linkTableHint()->isVisibleTo(&f.window));
        QCOMPARE(menuStates(f), (MenuStates{false, false, true, true, true, true}));
    }

    // An older or hand-made page: links saved without names of their own share "default.png", which holds
    // the last one's picture; two share "icon_1.png"; one names a file that is gone. Opened, one of the
    // "icon_1.png" links given a new icon, saved as a new page and opened from there, every link shows the
    // very picture it showed.
    void aPageReadWithSharedIconNamesKeepsEveryPicture()
    {
        Fixture f;
        const QString base = f.home.path() + u"/Pages"_s;
        QVERIFY(QDir().mkpath(base));
        // Writes the page folder from this XML and returns its path, or a null string on failure.
        const QString page = PageFolderFixture::make(
            base, u"Old.rizava"_s,
            u"<Profile title=\"Old\">\n<Orbel title=\"All\">\n"
            u"<Link title=\"a\" iconFilename=\"default.png\" URL=\"http://a.test/\"/>\n"
            u"<Link title=\"b\" iconFilename=\"default.png\" URL=\"http://b.test/\"/>\n"
            u"<Link title=\"c\" iconFilename=\"icon_1.png\" URL=\"http://c.test/\"/>\n"
            u"<Link title=\"d\" iconFilename=\"icon_1.png\" URL=\"http://d.test/\"/>\n"
            u"<Link title=\"f\" iconFilename=\"gone.png\" URL=\"http://f.test/\"/>\n"
            u"</Orbel>\n</Profile>\n"_s);
        QVERIFY(!page.isNull());
        // default.png is filled with one solid colour and icon_1.png with another. gone.png is
        // never written, so link f has no file.
        QVERIFY(PageFolderFixture::writeIcon(page, u"default.png"_s,
                                             PageFolderFixture::solidImage(80, qRgb(200, 0, 0))));
        QVERIFY(PageFolderFixture::writeIcon(page, u"icon_1.png"_s,
                                             PageFolderFixture::solidImage(80, qRgb(0, 200, 0))));

        f.alerts.openPaths = {page};
        f.controller->documents().openAction()->trigger();
        QCOMPARE(f.profile().title(), u"Old"_s);
        f.window.orbelTable()->selectRow(0);
        // Row 3 is link d, one of the two that share icon_1.png. Giving d a new icon must leave
        // c's picture alone, as the next check shows.
        f.window.linkTable()->selectRow(3);
        f.controller->iconWorkflow().setCurrentLinkIcon(PageFolderFixture::solidImage(80, qRgb(90, 90, 0)));
        // The pictures as shown before saving. They are converted to one format, so the later
        // comparison looks at pixels and not at formats.
        QList<QImage> shown;
        for (const auto& link : *f.profile().orbels()->first()->links())
            shown.append(link->icon().convertToFormat(QImage::Format_ARGB32));
        QVERIFY(shown.at(3) != shown.at(2));

        f.alerts.savePaths = {base + u"/New.rizava"_s};
        f.controller->documents().saveAsAction()->trigger();
        f.alerts.openPaths = {base + u"/New.rizava"_s};
        f.controller->documents().openAction()->trigger();

        QCOMPARE(f.profile().filename(), u"New.rizava"_s);
        const auto links = f.profile().orbels()->first()->links();
        QCOMPARE(links->size(), shown.size());
        for (int n = 0; n < links->size(); ++n)
            QCOMPARE(links->at(n)->icon().convertToFormat(QImage::Format_ARGB32), shown.at(n));
        // Link f, whose file was gone, carries the default icon; the other four each have a real
        // picture.
        QVERIFY(links->at(4)->hasDefaultIcon());
        for (int n = 0; n < 4; ++n)
            QVERIFY(!links->at(n)->hasDefaultIcon());
        // "default.png" holds the default picture only: the two links of another picture share a file of
        // their own now.
        QCOMPARE(links->at(1)->iconFilename(), links->at(0)->iconFilename());
        // a and b now share a file name of the form icon_<number>.png.
        QVERIFY(QRegularExpression(u"^icon_[0-9]+\\.png$"_s).match(links->at(0)->iconFilename()).hasMatch());
        QVERIFY(links->at(3)->iconFilename() != links->at(2)->iconFilename());
        // Neither the missing file nor the shared names raised any alert.
        QVERIFY(f.alerts.asked.isEmpty());
    }

    void closeTransitions_data()
    {
        QTest::addColumn<bool>("viaNew");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QList<Alerts::Answer>>("answers");
        QTest::addColumn<bool>("closed");
        // Each of the three cases runs once for Close and once for New, six rows in all. addRow
        // fills %s with the command's name.
        for (const bool viaNew : {false, true}) {
            const char* command = viaNew ? "New" : "Close";
            QTest::addRow("%s, nothing unsaved: no alert", command)
                << viaNew << false << QList<Alerts::Answer>{} << true;
            QTest::addRow("%s, unsaved: confirmed", command)
                << viaNew << true << QList<Alerts::Answer>{Alerts::Answer::SecondButton} << true;
            QTest::addRow("%s, unsaved: Cancel", command)
                << viaNew << true << QList<Alerts::Answer>{Alerts::Answer::ThirdButton} << false;
        }
    }
    void closeTransitions()
    {
        QFETCH(bool, viaNew);
        QFETCH(bool, unsaved);
        QFETCH(QList<Alerts::Answer>, answers);
        QFETCH(bool, closed);

        Fixture f;
        const QString base = f.home.path() + u"/Pages"_s;
        writeGoodPageFolder(base, u"Good.rizava"_s);
        f.alerts.openPaths = {base + u"/Good.rizava"_s};
        f.controller->documents().openAction()->trigger();
        // Five link rows, because Music, the first orbel, is selected after opening.
        QCOMPARE(f.linkRows(), 5);
        if (unsaved)
            f.controller->document().markModified();
        const QString startFolder = f.controller->documents().lastUsedSaveLoadPath();
        const auto before = f.controller->document().profile();
        f.alerts.answers = answers;

        (viaNew ? f.controller->documents().newAction() : f.controller->documents().closeAction())->trigger();

        // "Sure?" is asked only when there are unsaved changes.
        QCOMPARE(askedTitles(f.alerts), unsaved ? QStringList{u"Sure?"_s} : QStringList{});
        if (unsaved) {
            // New is a fresh start, not a Close, and says so.
            const Alerts::Alert& asked = f.alerts.asked.constFirst();
            QCOMPARE(asked.informativeText,
                     viaNew ? u"You have unsaved changes. If you start a new page before saving, all changes "
                              u"will be lost."_s
                            : u"You have unsaved changes. If you close this profile before saving, all "
                              u"changes will be lost."_s);
            // The buttons come in order: Save, the command's own verb, Cancel. The rows press the
            // second button to go ahead and the third to cancel.
            QCOMPARE(asked.buttons,
                     (QStringList{u"Save"_s, viaNew ? u"New Page"_s : u"Close"_s, u"Cancel"_s}));
        }
        QCOMPARE(f.controller->documents().lastUsedSaveLoadPath(), startFolder);
        if (!closed) {
            QCOMPARE(f.controller->document().profile(), before);
            QVERIFY(f.profile().isModified());
            QCOMPARE(f.linkRows(), 5);
            return;
        }
        // Both Close and New put a fresh profile in place: untitled, with no place, no orbels and
        // no unsaved mark.
        QVERIFY(f.controller->document().profile() != before);
        QCOMPARE(f.profile().title(), u"My Favorite Websites"_s);
        QVERIFY(f.profile().basePath().isEmpty());
        QVERIFY(!f.profile().isModified());
        QCOMPARE(f.controller->tables().orbelModel().rowCount(), 0);
        QCOMPARE(f.linkRows(), 0);
        // The field shows what the fresh page would save.
        QCOMPARE(f.window.titleEdit()->text(), u"My Favorite Websites"_s);
        QVERIFY(f.window.orbelTableHint()->isVisibleTo(&f.window));
        // With no place and nothing to save, only New stays enabled.
        QCOMPARE(menuStates(f), (MenuStates{false, false, false, true, false, false}));
    }

    void windowTitleShowsThePageAndItsMark()
    {
        Fixture f;
        // Returns the raw title and the modified flag together, so both the [*] placeholder and
        // whether Qt shows the mark are checked at once.
        const auto title = [&f] {
            return std::make_pair(f.window.windowTitle(), f.window.isWindowModified());
        };
        const QString base = f.home.path() + u"/Pages"_s;
        // A page never saved has no name of its own.
        QCOMPARE(title(), std::make_pair(u"Rizava[*]"_s, false));
        f.controller->document().markModified();
        QCOMPARE(title(), std::make_pair(u"Rizava[*]"_s, true));

        writeGoodPageFolder(base, u"Good.rizava"_s);
        f.alerts.answers = {Alerts::Answer::SecondButton};
        f.alerts.openPaths = {base + u"/Good.rizava"_s};
        f.controller->documents().openAction()->trigger();
        // After opening, the title starts with the folder name without ".rizava", followed by an
        // em dash and the application name.
        QCOMPARE(title(), std::make_pair(u"Good[*] \u2014 Rizava"_s, false));
        f.controller->document().markModified();
        QCOMPARE(title(), std::make_pair(u"Good[*] \u2014 Rizava"_s, true));

        // This file name itself holds "[*]". The expected title doubles it to "[*][*]", which Qt
        // shows as a literal "[*]", and the trailing "[*]" still serves as the modified mark.
        f.alerts.savePaths = {base + u"/Work [*] v2.rizava"_s};
        f.controller->documents().saveAsAction()->trigger();
        QCOMPARE(title(), std::make_pair(u"Work [*][*] v2[*] \u2014 Rizava"_s, false));
        f.documents().closeSaveWarningDialog();

        f.controller->documents().closeAction()->trigger();
        QCOMPARE(title(), std::make_pair(u"Rizava[*]"_s, false));
    }

    void revertTransitions_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QList<Alerts::Answer>>("answers");
        QTest::addColumn<bool>("reverted");
        QTest::newRow("nothing unsaved: read again without asking")
            << false << QList<Alerts::Answer>{} << true;
        QTest::newRow("unsaved: Revert")
            << true << QList<Alerts::Answer>{Alerts::Answer::FirstButton} << true;
        // Here the first button reverts and the second cancels, unlike Open, Close and New, where
        // the third button cancels.
        QTest::newRow("unsaved: Cancel")
            << true << QList<Alerts::Answer>{Alerts::Answer::SecondButton} << false;
    }
    void revertTransitions()
    {
        QFETCH(bool, unsaved);
        QFETCH(QList<Alerts::Answer>, answers);
        QFETCH(bool, reverted);

        Fixture f;
        const QString base = f.home.path() + u"/Pages"_s;
        writeGoodPageFolder(base, u"Good.rizava"_s);
        f.alerts.openPaths = {base + u"/Good.rizava"_s};
        f.controller->documents().openAction()->trigger();
        f.profile().setTitle(u"Edited"_s);
        OrbelListModel& orbels = f.controller->tables().orbelModel();
        // Removes the last orbel, so a successful revert shows up as the count going back to 2.
        orbels.removeOrbels({orbels.rowCount() - 1});
        // Sets the flag either way. In the "nothing unsaved" row, the edited content is therefore
        // read again without a question.
        f.controller->document().setModified(unsaved);
        const auto before = f.controller->document().profile();
        f.alerts.answers = answers;

        f.controller->documents().revertAction()->trigger();

        QCOMPARE(askedTitles(f.alerts), unsaved ? QStringList{u"Sure?"_s} : QStringList{});
        if (!reverted) {
            QCOMPARE(f.controller->document().profile(), before);
            QCOMPARE(f.profile().title(), u"Edited"_s);
            QVERIFY(f.profile().isModified());
            return;
        }
        // Revert reads the folder again into a new profile object.
        QVERIFY(f.controller->document().profile() != before);
        QCOMPARE(f.profile().title(), u"Saved Earlier"_s);
        QCOMPARE(f.window.titleEdit()->text(), u"Saved Earlier"_s);
        QCOMPARE(f.controller->tables().orbelModel().rowCount(), 2);
        QCOMPARE(f.linkRows(), 5);
        QVERIFY(!f.profile().isModified());
        QCOMPARE(f.profile().basePath(), base);
    }

    void revertOfAnUntitledProfileDoesNothing()
    {
        Fixture f;
        f.fillWithAGoodPage();
        const auto before = f.controller->document().profile();
        // Without a place there is nothing to read back: no alert is asked, and the edited profile
        // stays in place.
        f.documents().revert();
        QVERIFY(f.alerts.asked.isEmpty());
        QCOMPARE(f.controller->document().profile(), before);
        QCOMPARE(f.controller->tables().orbelModel().rowCount(), 2);
    }

    void loadPageWithoutAPlaceOpensNothing()
    {
        Fixture f;
        // A page that was never saved has no HTML file, so nothing is handed to the desktop.
        f.documents().loadPageInBrowser();
        QVERIFY(f.desktop.opened.isEmpty());
    }

    void webCommandsOpenOneAddressEach_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QUrl>("url");
        // The host and the contact address come from WebPages constants; only the paths are
        // written out here.
        const QString site = u"https://"_s + WebPages::siteHost;
        QTest::newRow("contact") << u"contactAuthorAction"_s << QUrl(u"mailto:"_s + WebPages::contactAddress);
        QTest::newRow("app page") << u"visitAppPageAction"_s << QUrl(site + u"/apps/rizava"_s);
        QTest::newRow("apps page") << u"visitAppsPageAction"_s << QUrl(site + u"/apps"_s);
        QTest::newRow("support") << u"visitSupportPageAction"_s
                                 << QUrl(site + u"/apps/rizava/support.html"_s);
        QTest::newRow("sample") << u"visitSamplePageAction"_s
                                << QUrl(site + u"/apps/rizava/sample.rizava/rizava.html"_s);
        QTest::newRow("donate") << u"donateAction"_s << QUrl(site + u"/donate.html"_s);
    }
    void webCommandsOpenOneAddressEach()
    {
        QFETCH(QString, command);
        QFETCH(QUrl, url);
        Fixture f;
        f.fillWithAGoodPage();
        const MenuStates states = menuStates(f);
        // Looks up the action named in the row.
        const QMap<QString, QAction*> actions{
            {u"contactAuthorAction"_s, f.controller->webPages().contactAuthorAction()},
            {u"visitAppPageAction"_s, f.controller->webPages().visitAppPageAction()},
            {u"visitAppsPageAction"_s, f.controller->webPages().visitAppsPageAction()},
            {u"visitSupportPageAction"_s, f.controller->webPages().visitSupportPageAction()},
            {u"visitSamplePageAction"_s, f.controller->webPages().visitSamplePageAction()},
            {u"donateAction"_s, f.controller->webPages().donateAction()}};
        actions.value(command)->trigger();
        // Exactly one URL, the row's, goes to the desktop. The page stays modified, the menu
        // states stay the same and the main view stays visible, so a web command leaves the
        // document as it was.
        QCOMPARE(f.desktop.opened, QList<QUrl>{url});
        QVERIFY(f.desktop.opened.constFirst().isValid());
        QVERIFY(f.profile().isModified());
        QCOMPARE(menuStates(f), states);
        QVERIFY(f.window.mainView()->isVisible());
    }

    void aboutPanelComesToTheFrontOnce()
    {
        Fixture f;
        // The version is set before the first trigger, so the panel's label is built with it.
        QCoreApplication::setApplicationVersion(u"1.2.3"_s);
        f.controller->webPages().aboutAction()->trigger();
        AboutDialog* panel = f.controller->webPages().aboutDialog();
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->findChild<QLabel*>(u"aboutVersion"_s)->text(), u"Version 1.2.3"_s);
        // Triggering again brings back the same dialog and makes no second one; it stays visible.
        f.controller->webPages().aboutAction()->trigger();
        QCOMPARE(f.controller->webPages().aboutDialog(), panel);
        QCOMPARE(f.window.findChildren<AboutDialog*>().size(), 1);
        QVERIFY(panel->isVisible());
        QVERIFY(f.desktop.opened.isEmpty());
        QVERIFY(!f.profile().isModified());
    }
};

QTEST_MAIN(TestDocumentCommands)
#include "tst_DocumentCommands.moc"
