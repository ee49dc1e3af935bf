/*
 * Drives the real MainWindow and its MainWindowController through Qt Test, with each test building
 * its own Fixture on a private home folder. The Fixture attaches a QAbstractItemModelTester to
 * both table models before the window is shown. Tests then fill the profile with populate, select
 * rows by real mouse clicks, press segments of the SegmentedControl button bars, and check the
 * profile, both tables, the hints and the enabled state of the document actions. Dialogs are
 * answered from f.alerts.answers in order, and each one asked is recorded in f.alerts.asked, so
 * tests can count and inspect them. Data-driven tests pair a _data slot with QFETCH of the same
 * column names.
 */
#include "ScriptedAlerts.h"
#include "WindowUnderTest.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"
#include "model/OrbelProfile.h"
#include "views/IconControlButton.h"
#include "views/OrbelListModel.h"
#include "views/SegmentedControl.h"
#include "web/WebColor.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

// Save, Save As, Close, New, Revert, load page button.
using MenuStates = QList<bool>;

// Returns the six enabled states in the order the MenuStates alias lists them, so an expected list
// such as {false, true, true, true, false, false} reads as Save off, Save As on, Close on, New on,
// Revert off, load page button off.
MenuStates menuStates(WindowUnderTest& f)
{
    const DocumentCommands& documents = f.controller->documents();
    return {documents.saveAction()->isEnabled(),   documents.saveAsAction()->isEnabled(),
            documents.closeAction()->isEnabled(),  documents.newAction()->isEnabled(),
            documents.revertAction()->isEnabled(), f.window.loadPageInBrowserButton()->isEnabled()};
}

// Orbel titles in profile order, used to compare the profile itself rather than what the table
// shows.
QStringList orbelTitles(const OrbelProfile& profile)
{
    QStringList titles;
    for (const auto& orbel : *profile.orbels())
        titles.append(orbel->title());
    return titles;
}

// Sorted so the result does not depend on the order the rows were clicked in; selectedRows()
// reports only rows whose every column is selected.
QList<int> selectedRows(const QTableView& table)
{
    QList<int> rows;
    for (const QModelIndex& index : table.selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A 90 by 90 image of one colour; populate gives each link a different hue (0, 40, 80 for n = 0,
// 1, 2), so two links' icons can be told apart.
QImage solidImage(const QColor& color)
{
    QImage image(90, 90, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The real window and controller, with a scripted stand-in for the dialogs and a private home folder.
struct Fixture : WindowUnderTest
{
    // Every command's row changes must follow Qt's model rules.
    std::unique_ptr<QAbstractItemModelTester> orbelModelTester;
    std::unique_ptr<QAbstractItemModelTester> linkModelTester;

    // The window is created hidden and shown only after both testers are attached, so any row
    // changes made while showing are checked as well.
    Fixture() : WindowUnderTest(nullptr, Show::Later)
    {
        // QtTest reporting makes any broken model rule fail the test function that is running.
        orbelModelTester = std::make_unique<QAbstractItemModelTester>(
            &controller->tables().orbelModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        linkModelTester = std::make_unique<QAbstractItemModelTester>(
            &controller->tables().linkModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        window.show();
    }

    // Dereferences the document's profile without a check: only for tests that leave a profile in
    // place, which is why menuStatesFollowTheProfile keeps its own pointer instead.
    OrbelProfile& profile() { return *controller->document().profile(); }

    // Orbels titled by titles, each with linkCounts[i] links titled "<orbel><n>", as if read from a file.
    void populate(const QStringList& titles, const QList<int>& linkCounts = {})
    {
        // Each orbel is inserted through the model on its own, at the current row count, so it is
        // appended and every insertion passes the model tester. linkCounts.value(i) is 0 past the
        // end of the list, so populate({"A", "B"}, {3}) gives A the links A0, A1, A2 and B none.
        for (int i = 0; i < titles.size(); ++i) {
            auto orbel = std::make_shared<Orbel>();
            orbel->setTitle(titles.at(i));
            for (int n = 0; n < linkCounts.value(i); ++n) {
                auto link = std::make_shared<Link>();
                link->setTitle(titles.at(i) + QString::number(n));
                link->setIcon(solidImage(QColor::fromHsv(40 * n, 255, 255)));
                orbel->links()->append(link);
            }
            controller->tables().orbelModel().insertOrbels(controller->tables().orbelModel().rowCount(),
                                                           {orbel});
        }
        // Cleared after all insertions so each test starts from an unmodified profile, as if just
        // read from a file.
        controller->document().setModified(false);
    }

    // Clicks the rows as the user would, the first alone, the others with Ctrl held.
    static void clickRows(QTableView* table, const QList<int>& rows)
    {
        // Clicks the centre of column 0 in each row: the first click replaces the selection, the
        // later ones toggle their row in with Ctrl. An empty list clicks nothing and leaves the
        // selection as it was.
        for (int i = 0; i < rows.size(); ++i) {
            const QRect cell = table->visualRect(table->model()->index(rows.at(i), 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton,
                              i == 0 ? Qt::NoModifier : Qt::ControlModifier, cell.center());
        }
    }

    // Clicks the segment widget at that index; the data below uses 0 to add, 1 to remove and 2 to
    // combine orbels, and 0 and 1 to add and remove links.
    static void pressSegment(SegmentedControl* control, int segment)
    {
        QTest::mouseClick(control->segment(segment), Qt::LeftButton);
    }
};

} // namespace

class TestMainWindowController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set once before every test function and ahead of the first Fixture; the expected window
    // title and start folder below carry the same name.
    void initTestCase() { QCoreApplication::setApplicationName(u"Rizava"_s); }

    // A fresh window holds the default title, no orbels and no orbel in the link model; only New
    // is enabled and only the orbel hint shows.
    void startUpShowsAnEmptyProfile()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QCOMPARE(f.profile().title(), u"My Favorite Websites"_s);
        QVERIFY(!f.profile().isModified());
        QCOMPARE(f.window.titleEdit()->text(), u"My Favorite Websites"_s);
        QCOMPARE(f.controller->tables().orbelModel().rowCount(), 0);
        QVERIFY(!f.controller->tables().linkModel().orbel());
        QVERIFY(selectedRows(*f.window.orbelTable()).isEmpty());
        QVERIFY(f.window.orbelTableHint()->isVisible());
        QVERIFY(!f.window.linkTableHint()->isVisible());
        QCOMPARE(menuStates(f), (MenuStates{false, false, false, true, false, false}));
        // The current link's icon button starts with a 5-pixel border in this colour, compared as
        // a web colour string.
        QCOMPARE(f.window.currentLinkIconButton()->borderWidth(), 5.0f);
        QCOMPARE(WebColor::toValue(f.window.currentLinkIconButton()->borderColor()), u"#3616b6"_s);
        QVERIFY(f.window.mainView()->isVisible());
        QVERIFY(!f.window.iconGrabberView()->isVisible());
        // A folder the user finds again in the file manager, not one hidden among the data folders.
        const QString startFolder = f.home.path() + u"/Documents/Rizava"_s;
        QCOMPARE(f.controller->documents().lastUsedSaveLoadPath(), startFolder);
        QVERIFY(QFileInfo(startFolder).isDir());
        QVERIFY(!QFileInfo::exists(f.home.path() + u"/data/Rizava"_s));
        // One word for a group of links, and the hint says what it is.
        QCOMPARE(f.window.orbelTable()->model()->headerData(0, Qt::Horizontal).toString(), u"Orbels"_s);
        QCOMPARE(f.window.orbelTableHint()->text(),
                 u"An orbel is a named group of links shown together on your page: add one with the + "
                 u"button below."_s);
        // "[*]" is Qt's placeholder for the modified marker, shown only while isWindowModified()
        // is true.
        QCOMPARE(f.window.windowTitle(), u"Rizava[*]"_s);
        QVERIFY(!f.window.isWindowModified());
        // Icon numbering starts at 1, so the first link added gets icon_1.png, as
        // linkButtonsEditTheSelectedOrbelAndRefreshTheMenu checks.
        QCOMPARE(f.controller->document().nextIconNumber(), 1);
        QVERIFY(!f.window.windowIcon().pixmap(32, 32).isNull());
    }

    // Starts from orbels A, B, C. Add appends "orbelName" and selects it (row 3). Combining A and
    // C removes both and appends "A+C", which lands on row 1 after B. Combining a single orbel
    // keeps the titles but still clears the selection.
    void orbelButtons_data()
    {
        QTest::addColumn<int>("segment");
        QTest::addColumn<QList<int>>("selectBefore");
        QTest::addColumn<QStringList>("expectedTitles");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::newRow("add selects the new orbel")
            << 0 << QList<int>{1} << QStringList{u"A"_s, u"B"_s, u"C"_s, u"orbelName"_s} << QList<int>{3};
        QTest::newRow("remove A and C") << 1 << QList<int>{0, 2} << QStringList{u"B"_s} << QList<int>{};
        QTest::newRow("remove with nothing selected")
            << 1 << QList<int>{} << QStringList{u"A"_s, u"B"_s, u"C"_s} << QList<int>{};
        QTest::newRow("combine A and C selects the combination")
            << 2 << QList<int>{0, 2} << QStringList{u"B"_s, u"A+C"_s} << QList<int>{1};
        QTest::newRow("combine B alone changes nothing but the selection")
            << 2 << QList<int>{1} << QStringList{u"A"_s, u"B"_s, u"C"_s} << QList<int>{};
    }

    // Every row, even removing with nothing selected or combining one orbel, leaves the profile
    // marked as modified; since it was never saved, Save stays off while Save As and Close turn
    // on.
    void orbelButtons()
    {
        QFETCH(int, segment);
        QFETCH(QList<int>, selectBefore);
        QFETCH(QStringList, expectedTitles);
        QFETCH(QList<int>, selectedAfter);
        Fixture f;
        f.populate({u"A"_s, u"B"_s, u"C"_s}, {2, 3, 1});
        Fixture::clickRows(f.window.orbelTable(), selectBefore);
        // Guards that the clicks gave the selection the row expects before the button is pressed.
        QCOMPARE(selectedRows(*f.window.orbelTable()), selectBefore);

        Fixture::pressSegment(f.window.orbelTableButtons(), segment);

        QCOMPARE(orbelTitles(f.profile()), expectedTitles);
        QCOMPARE(f.window.orbelTable()->model()->rowCount(), expectedTitles.size());
        QCOMPARE(selectedRows(*f.window.orbelTable()), selectedAfter);
        QVERIFY(f.profile().isModified());
        // Unsaved and never saved: Save As and Close on, Save off.
        QCOMPARE(menuStates(f), (MenuStates{false, true, true, true, false, false}));
        // With no orbel left selected the link table is emptied, the icon button is cleared and
        // the link hint returns.
        if (selectedAfter.isEmpty()) {
            QVERIFY(!f.controller->tables().linkModel().orbel());
            QCOMPARE(f.window.linkTable()->model()->rowCount(), 0);
            QVERIFY(f.window.currentLinkIconButton()->image().isNull());
            QVERIFY(f.window.linkTableHint()->isVisible());
        }
    }

    // Giving the profile a folder and a file name enables Close, Revert and the load page button;
    // Save waits for a change, here the add button.
    void addingToASavedProfileEnablesSave()
    {
        Fixture f;
        f.populate({u"A"_s});
        f.profile().setBasePath(f.home.path());
        f.profile().setFilename(u"Home.rizava"_s);
        // Cleared after the path and name are set, so only the add below can change the states.
        f.controller->document().setModified(false);
        QCOMPARE(menuStates(f), (MenuStates{false, false, true, true, true, true}));
        Fixture::pressSegment(f.window.orbelTableButtons(), 0);
        QCOMPARE(menuStates(f), (MenuStates{true, true, true, true, true, true}));
    }

    // Selecting exactly one orbel hands it to the link model. The icon button shows an image only
    // while exactly one link is selected, and selecting a different orbel set clears it.
    void selectionDecidesTheLinksAndTheIcon()
    {
        Fixture f;
        f.populate({u"A"_s, u"B"_s, u"C"_s}, {1, 3, 2});
        Fixture::clickRows(f.window.orbelTable(), {1});
        QCOMPARE(f.controller->tables().linkModel().orbel(), f.profile().orbels()->at(1));
        QCOMPARE(f.window.linkTable()->model()->rowCount(), 3);
        QVERIFY(!f.window.linkTableHint()->isVisible());
        QVERIFY(f.window.currentLinkIconButton()->image().isNull());

        Fixture::clickRows(f.window.linkTable(), {1});
        const QImage expected = f.profile().orbels()->at(1)->links()->at(1)->icon();
        // Equal cache keys mean the button holds the link's own image data (a shallow copy keeps
        // the key), not merely an image that looks the same.
        QCOMPARE(f.window.currentLinkIconButton()->image().cacheKey(), expected.cacheKey());

        // Two links selected: no icon.
        Fixture::clickRows(f.window.linkTable(), {0, 2});
        QVERIFY(f.window.currentLinkIconButton()->image().isNull());

        // A single link is selected first so there is an icon to lose when two orbels are then
        // selected.
        Fixture::clickRows(f.window.linkTable(), {1});
        Fixture::clickRows(f.window.orbelTable(), {0, 2});
        QVERIFY(!f.controller->tables().linkModel().orbel());
        QCOMPARE(f.window.linkTable()->model()->rowCount(), 0);
        QVERIFY(f.window.currentLinkIconButton()->image().isNull());
        QVERIFY(f.window.linkTableHint()->isVisible());
        // Following the selection is no change of the document.
        QVERIFY(!f.profile().isModified());
    }

    // One selected orbel with no links: the orbel hint goes, the link hint stays.
    void anOrbelWithoutLinksShowsTheLinkHint()
    {
        Fixture f;
        f.populate({u"Empty"_s});
        Fixture::clickRows(f.window.orbelTable(), {0});
        QVERIFY(!f.window.orbelTableHint()->isVisible());
        QVERIFY(f.window.linkTableHint()->isVisible());
    }

    // linkCounts {0, 2} makes O0 empty and O1 with two links. Each hint column holds the start of
    // the expected text; an empty string means that hint must be hidden.
    void hintsSayWhatToDoAndReachScreenReaders_data()
    {
        QTest::addColumn<QList<int>>("linkCounts"); // one orbel each
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("orbelHint"); // the words of the hint shown over each table, or none
        QTest::addColumn<QString>("linkHint");
        const QString noOrbels = u"An orbel is a named group of links"_s;
        const QString chooseOne = u"Select one orbel, then add links"_s;
        const QString fillIt = u"This orbel has no links yet"_s;
        QTest::newRow("no orbels") << QList<int>{} << QList<int>{} << noOrbels << QString();
        QTest::newRow("none selected") << QList<int>{0, 2} << QList<int>{} << QString() << chooseOne;
        QTest::newRow("two selected") << QList<int>{0, 2} << QList<int>{0, 1} << QString() << chooseOne;
        QTest::newRow("one empty orbel selected") << QList<int>{0, 2} << QList<int>{0} << QString() << fillIt;
        QTest::newRow("one with links selected")
            << QList<int>{0, 2} << QList<int>{1} << QString() << QString();
    }
    // For each table the hint's visibility follows its expected words, and the accessible
    // description starts with the hint text exactly when the hint is shown. Every description also
    // speaks of an orbel and never of groups.
    void hintsSayWhatToDoAndReachScreenReaders()
    {
        QFETCH(QList<int>, linkCounts);
        QFETCH(QList<int>, selected);
        QFETCH(QString, orbelHint);
        QFETCH(QString, linkHint);
        Fixture f;
        QStringList titles;
        for (int n = 0; n < linkCounts.size(); ++n)
            titles.append(u"O%1"_s.arg(n));
        f.populate(titles, linkCounts);
        // Cleared so the "none selected" row really starts empty, since clickRows with an empty
        // list clicks nothing.
        f.window.orbelTable()->clearSelection();
        Fixture::clickRows(f.window.orbelTable(), selected);
        const QList<std::pair<QLabel*, QString>> hints = {{f.window.orbelTableHint(), orbelHint},
                                                          {f.window.linkTableHint(), linkHint}};
        const QList<QTableView*> tables = {f.window.orbelTable(), f.window.linkTable()};
        for (int t = 0; t < tables.size(); ++t) {
            QLabel* hint = hints.at(t).first;
            const QString& words = hints.at(t).second;
            QCOMPARE(hint->isVisible(), !words.isEmpty());
            if (!words.isEmpty())
                QVERIFY2(hint->text().startsWith(words), qPrintable(hint->text()));
            // What a screen reader hears of the table: the hint while it shows, and the table's own words.
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(tables.at(t));
            // queryAccessibleInterface returns null when no interface exists for the widget, which
            // would make the calls below crash.
            QVERIFY(table != nullptr);
            const QString description = table->text(QAccessible::Description);
            QCOMPARE(description.startsWith(hint->text()), !words.isEmpty());
            QVERIFY2(description.contains(u"orbel"_s), qPrintable(description));
            QVERIFY2(!description.contains(u"groups"_s), qPrintable(description));
        }
    }

    // The orbel table and its button bar carry accessible names that a screen reader can announce.
    void orbelControlsAreNamedForScreenReaders()
    {
        Fixture f;
        QCOMPARE(QAccessible::queryAccessibleInterface(f.window.orbelTable())->text(QAccessible::Name),
                 u"Orbels"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(f.window.orbelTableButtons())->text(QAccessible::Name),
                 u"Orbel Commands"_s);
    }

    // Orbel A starts without links; two adds give it links numbered icon_1 and icon_2 with the
    // default title "linkName", and the last one added is selected. Removing the first leaves only
    // icon_2.png, so numbers are not reused after removal, and the selection and icon are then
    // cleared.
    void linkButtonsEditTheSelectedOrbelAndRefreshTheMenu()
    {
        Fixture f;
        f.populate({u"A"_s, u"B"_s}, {0, 2});
        Fixture::clickRows(f.window.orbelTable(), {0});
        Fixture::pressSegment(f.window.linkTableButtons(), 0);
        Fixture::pressSegment(f.window.linkTableButtons(), 0);
        const auto links = f.profile().orbels()->at(0)->links();
        QCOMPARE(links->size(), 2);
        QCOMPARE(links->at(0)->iconFilename(), u"icon_1.png"_s);
        QCOMPARE(links->at(1)->iconFilename(), u"icon_2.png"_s);
        QCOMPARE(links->at(0)->title(), u"linkName"_s);
        QCOMPARE(f.window.linkTable()->model()->rowCount(), 2);
        // The link added last is the one the keyboard goes to.
        QCOMPARE(selectedRows(*f.window.linkTable()), QList<int>{1});
        QVERIFY(!f.window.linkTableHint()->isVisible());
        QVERIFY(f.profile().isModified());
        QCOMPARE(menuStates(f), (MenuStates{false, true, true, true, false, false}));

        Fixture::clickRows(f.window.linkTable(), {0});
        Fixture::pressSegment(f.window.linkTableButtons(), 1);
        QCOMPARE(links->size(), 1);
        QCOMPARE(links->at(0)->iconFilename(), u"icon_2.png"_s);
        QVERIFY(selectedRows(*f.window.linkTable()).isEmpty());
        QVERIFY(f.window.currentLinkIconButton()->image().isNull());
    }

    void deleteRemovesTheSelectedLinkWhereverItStands_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first") << 0 << QStringList{u"A1"_s, u"A2"_s};
        QTest::newRow("middle") << 1 << QStringList{u"A0"_s, u"A2"_s};
        QTest::newRow("last") << 2 << QStringList{u"A0"_s, u"A1"_s};
    }
    // Deletes by keyboard alone: Down steps from the first link to the wanted row, Delete removes
    // it, and both the profile and the table must show what remains.
    void deleteRemovesTheSelectedLinkWhereverItStands()
    {
        QFETCH(int, row);
        QFETCH(QStringList, left);
        Fixture f;
        // Waits until the window is on screen so the key clicks below reach a focused table.
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.populate({u"A"_s, u"B"_s}, {3, 1});
        Fixture::clickRows(f.window.orbelTable(), {0});
        // With no Down pressed the check below expects row 0 selected, so focus arriving by Tab
        // must select the first link.
        f.window.linkTable()->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < row; ++step)
            QTest::keyClick(f.window.linkTable(), Qt::Key_Down);
        QCOMPARE(selectedRows(*f.window.linkTable()), QList<int>{row});
        QTest::keyClick(f.window.linkTable(), Qt::Key_Delete);

        QStringList titles;
        for (const auto& link : *f.profile().orbels()->at(0)->links())
            titles.append(link->title());
        QCOMPARE(titles, left);
        // The table shows exactly what is left, row for row.
        QStringList shown;
        for (int r = 0; r < f.window.linkTable()->model()->rowCount(); ++r)
            shown.append(
                f.window.linkTable()->model()->index(r, LinkListModel::TitleColumn).data().toString());
        QCOMPARE(shown, left);
        QVERIFY(selectedRows(*f.window.linkTable()).isEmpty());
        // No row is left marked as current without being selected.
        QVERIFY(!f.window.linkTable()->currentIndex().isValid());
        QVERIFY(f.profile().isModified());
    }

    // With two orbels selected the add button adds no link anywhere, yet the icon number still
    // advances from 1 to 2 and the profile is marked modified.
    void addingALinkWithoutOneSelectedOrbelUsesUpANumberOnly()
    {
        Fixture f;
        f.populate({u"A"_s, u"B"_s});
        Fixture::clickRows(f.window.orbelTable(), {0, 1});
        Fixture::pressSegment(f.window.linkTableButtons(), 0);
        QVERIFY(f.profile().orbels()->at(0)->links()->isEmpty());
        QVERIFY(f.profile().orbels()->at(1)->links()->isEmpty());
        QCOMPARE(f.controller->document().nextIconNumber(), 2);
        QVERIFY(f.profile().isModified());
    }

    // Fresh names skip any icon_N.png already used by a link. After INT_MAX the count wraps to 1:
    // from INT_MAX with icon_1.png taken, the names are icon_2147483647.png, then 1 is skipped and
    // icon_2.png follows.
    void iconFilenames_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("fresh run") << QStringList{} << 1 << QStringList{u"icon_1.png"_s, u"icon_2.png"_s};
        QTest::newRow("profile uses 1 to 3") << QStringList{u"icon_1.png"_s, u"icon_2.png"_s, u"icon_3.png"_s}
                                             << 1 << QStringList{u"icon_4.png"_s};
        QTest::newRow("profile uses only 2")
            << QStringList{u"icon_2.png"_s} << 1 << QStringList{u"icon_1.png"_s, u"icon_3.png"_s};
        QTest::newRow("the largest number is followed by 1")
            << QStringList{} << INT_MAX << QStringList{u"icon_2147483647.png"_s, u"icon_1.png"_s};
        QTest::newRow("after the wrap, names in use are still skipped")
            << QStringList{u"icon_1.png"_s} << INT_MAX
            << QStringList{u"icon_2147483647.png"_s, u"icon_2.png"_s};
    }

    // Gives orbel A one link per taken name and sets those filenames, then sets the next number
    // and asks for as many fresh names as expected.
    void iconFilenames()
    {
        QFETCH(QStringList, taken);
        QFETCH(int, start);
        QFETCH(QStringList, expected);
        Fixture f;
        // The cast turns the qsizetype size into the int the link counts hold.
        f.populate({u"A"_s}, {int(taken.size())});
        for (int i = 0; i < taken.size(); ++i)
            f.profile().orbels()->at(0)->links()->at(i)->setIconFilename(taken.at(i));
        f.controller->document().setNextIconNumber(start);
        QStringList names;
        for (int i = 0; i < expected.size(); ++i)
            names.append(f.controller->document().freshIconFilename());
        QCOMPARE(names, expected);
    }

    // The profile title follows the field at every key, not only on Return or focus loss.
    void typingTheTitleChangesTheProfileAtEveryKeystroke()
    {
        Fixture f;
        QLineEdit* field = f.window.titleEdit();
        field->selectAll();
        QTest::keyClicks(field, u"Ho"_s);
        QCOMPARE(f.profile().title(), u"Ho"_s);
        QTest::keyClick(field, Qt::Key_M);
        QCOMPARE(f.profile().title(), u"Hom"_s);
        // Control characters pasted in are left out of the title, a tab is kept.
        QGuiApplication::clipboard()->setText(u"e\0!\u001b\t"_s);
        field->paste();
        QVERIFY(field->text().contains(u'\u001b'));
        QCOMPARE(f.profile().title(), u"Home!\t"_s);
        QVERIFY(f.profile().isModified());
        QCOMPARE(menuStates(f), (MenuStates{false, true, true, true, false, false}));
        field->selectAll();
        // Clearing the field leaves an empty title, not a null string.
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(f.profile().title().isEmpty());
        QVERIFY(!f.profile().title().isNull());
    }

    // An edit committed with the value a cell or the title already had must not mark the page;
    // committing a different value must. A null text means the current value is entered again.
    void commitsWithTheOldValueMarkNothing_data()
    {
        QTest::addColumn<int>("table"); // 0: orbel table, 1: link table, -1: the title field
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text"); // null: the value it already has
        QTest::addColumn<bool>("marked");
        QTest::newRow("orbel title, as it was") << 0 << 0 << QString() << false;
        QTest::newRow("orbel title, changed") << 0 << 0 << u"News"_s << true;
        QTest::newRow("link title, as it was") << 1 << int(LinkListModel::TitleColumn) << QString() << false;
        QTest::newRow("link address, as it was") << 1 << int(LinkListModel::UrlColumn) << QString() << false;
        QTest::newRow("link address, changed")
            << 1 << int(LinkListModel::UrlColumn) << u"https://example.org/"_s << true;
        QTest::newRow("page title pasted over itself") << -1 << 0 << QString() << false;
        QTest::newRow("page title, another pasted") << -1 << 0 << u"Mine"_s << true;
    }
    void commitsWithTheOldValueMarkNothing()
    {
        QFETCH(int, table);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, marked);
        Fixture f;
        f.populate({u"A"_s}, {2});
        f.window.orbelTable()->selectRow(0);
        QVERIFY(!f.profile().isModified());
        if (table < 0) {
            QLineEdit* field = f.window.titleEdit();
            // For the title field the clipboard holds either its own current text or the new
            // title, and pasting it over the whole field is the commit.
            QGuiApplication::clipboard()->setText(text.isNull() ? field->text() : text);
            field->selectAll();
            field->paste();
            QCOMPARE(f.profile().title(), text.isNull() ? u"My Favorite Websites"_s : text);
        } else {
            QTableView* view = table == 0 ? f.window.orbelTable() : f.window.linkTable();
            const QModelIndex cell = view->model()->index(0, column);
            const QString before = cell.data().toString();
            view->setCurrentIndex(cell);
            // Opens the delegate's editor, a QLineEdit inside the viewport; found below by
            // findChild.
            view->edit(cell);
            auto* editor = view->viewport()->findChild<QLineEdit*>();
            QVERIFY(editor);
            if (!text.isNull()) {
                editor->selectAll();
                QTest::keyClicks(editor, text);
            }
            QTest::keyClick(editor, Qt::Key_Return);
            // Waits until the editor is gone or hidden, because the table commits and closes it on
            // a later turn of the event loop.
            QTRY_VERIFY(!view->viewport()->findChild<QLineEdit*>() ||
                        !view->viewport()->findChild<QLineEdit*>()->isVisible());
            QCOMPARE(view->model()->index(0, column).data().toString(), text.isNull() ? before : text);
        }
        // The modified flag, Save As and the window's modified marker must all agree.
        QCOMPARE(f.profile().isModified(), marked);
        QCOMPARE(f.controller->documents().saveAsAction()->isEnabled(), marked);
        QCOMPARE(f.window.isWindowModified(), marked);
    }

    // Typing that ends where the page's title was leaves the page as it was, unless the page changed
    // otherwise meanwhile, or was saved with the other title.
    void titleTypedBackAsItWasMarksNothing_data()
    {
        QTest::addColumn<QString>("between"); // "orbel": one added; "save": saved in a folder
        QTest::addColumn<bool>("takenBack");
        QTest::addColumn<bool>("marked");
        QTest::newRow("a letter typed and taken back") << QString() << true << false;
        QTest::newRow("a letter typed") << QString() << false << true;
        QTest::newRow("an orbel added before taking it back") << u"orbel"_s << true << true;
        QTest::newRow("saved before taking it back") << u"save"_s << true << true;
    }
    // An "x" is typed at the end of the title and, where taken back, removed with Backspace. The
    // page stays marked when an orbel was added or the page was saved with the "x" in between,
    // since then the restored title no longer matches the last saved or unchanged state.
    void titleTypedBackAsItWasMarksNothing()
    {
        QFETCH(QString, between);
        QFETCH(bool, takenBack);
        QFETCH(bool, marked);
        Fixture f;
        QLineEdit* field = f.window.titleEdit();
        field->setFocus();
        field->end(false);
        QTest::keyClick(field, Qt::Key_X);
        QVERIFY(f.profile().isModified());
        if (between == u"orbel"_s)
            Fixture::pressSegment(f.window.orbelTableButtons(), 0);
        if (between == u"save"_s) {
            // Saving with the "x" makes that the saved title, so taking it back afterwards is a
            // real change.
            QVERIFY(f.controller->document().saveTo(f.home.path(), u"Page.rizava"_s));
        }
        if (takenBack)
            QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(f.profile().title(), takenBack ? u"My Favorite Websites"_s : u"My Favorite Websitesx"_s);
        QCOMPARE(f.profile().isModified(), marked);
        QCOMPARE(f.controller->documents().saveAsAction()->isEnabled(), marked);
        QCOMPARE(f.window.isWindowModified(), marked);
    }

    // Replacing the whole title with the same words and pressing Return leaves the page unmarked.
    void theWholeTitleRetypedMarksNothing()
    {
        Fixture f;
        QLineEdit* field = f.window.titleEdit();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, u"My Favorite Websites"_s);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(f.profile().title(), u"My Favorite Websites"_s);
        QVERIFY(!f.profile().isModified());
        QVERIFY(!f.window.isWindowModified());
    }

    // After a committed cell edit, closing asks first; the third button is Cancel, so close()
    // returns false and the window stays open.
    void aCellEditMarksTheProfileSoQuittingAsks()
    {
        Fixture f;
        f.populate({u"A"_s});
        QTableView* table = f.window.orbelTable();
        const QModelIndex cell = table->model()->index(0, 0);
        table->setCurrentIndex(cell);
        table->edit(cell);
        auto* editor = table->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, u"News"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        // The table commits the editor's text on its next turn of the event loop.
        QTRY_COMPARE(f.profile().orbels()->at(0)->title(), u"News"_s);
        QVERIFY(f.profile().isModified());
        QCOMPARE(menuStates(f), (MenuStates{false, true, true, true, false, false}));

        f.alerts.answers = {Alerts::Answer::ThirdButton};
        QVERIFY(!f.window.close());
        QCOMPARE(f.alerts.asked.size(), 1);
        QVERIFY(f.window.isVisible());
    }

    // The buttons offered are Save, Quit and Cancel in that order, so SecondButton is Quit and
    // ThirdButton is Cancel. An unmodified page closes without asking; Quit closes and clears the
    // modified flag.
    void closingTheWindow_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QList<Alerts::Answer>>("answers");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("alerts");
        QTest::addColumn<bool>("unsavedAfter");
        QTest::newRow("nothing to lose") << false << QList<Alerts::Answer>{} << true << 0 << false;
        QTest::newRow("unsaved, Cancel")
            << true << QList<Alerts::Answer>{Alerts::Answer::ThirdButton} << false << 1 << true;
        QTest::newRow("unsaved, Quit")
            << true << QList<Alerts::Answer>{Alerts::Answer::SecondButton} << true << 1 << false;
    }

    void closingTheWindow()
    {
        QFETCH(bool, unsaved);
        QFETCH(QList<Alerts::Answer>, answers);
        QFETCH(bool, closes);
        QFETCH(int, alerts);
        QFETCH(bool, unsavedAfter);
        Fixture f;
        f.profile().setModified(unsaved);
        f.alerts.answers = answers;
        QCOMPARE(f.window.close(), closes);
        QCOMPARE(f.window.isVisible(), !closes);
        QCOMPARE(f.alerts.asked.size(), alerts);
        QCOMPARE(f.profile().isModified(), unsavedAfter);
        // Checks the wording of the one alert asked.
        if (alerts > 0) {
            const Alerts::Alert& asked = f.alerts.asked.at(0);
            QCOMPARE(asked.title, u"Sure?"_s);
            QCOMPARE(asked.informativeText,
                     u"You have unsaved changes. If you quit all changes will be lost."_s);
            QCOMPARE(asked.buttons, (QStringList{u"Save"_s, u"Quit"_s, u"Cancel"_s}));
        }
        // The quit that follows the closing of the last window asks no second time.
        if (closes)
            QVERIFY(f.controller->quitRules().mayQuit());
        // The count is checked again so a second question raised by mayQuit() would fail the test.
        QCOMPARE(f.alerts.asked.size(), alerts);
    }

    void quitCommand_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QList<Alerts::Answer>>("answers");
        QTest::addColumn<bool>("terminates");
        QTest::newRow("nothing to lose") << false << QList<Alerts::Answer>{} << true;
        QTest::newRow("unsaved, Cancel")
            << true << QList<Alerts::Answer>{Alerts::Answer::ThirdButton} << false;
        QTest::newRow("unsaved, Quit") << true << QList<Alerts::Answer>{Alerts::Answer::SecondButton} << true;
    }

    // The Quit command emits terminateRequested only when allowed, asks once per scripted answer,
    // and leaves both the window visible and the modified flag as it was, even when Quit is
    // chosen.
    void quitCommand()
    {
        QFETCH(bool, unsaved);
        QFETCH(QList<Alerts::Answer>, answers);
        QFETCH(bool, terminates);
        Fixture f;
        f.profile().setModified(unsaved);
        f.alerts.answers = answers;
        QSignalSpy terminate(f.controller.get(), &MainWindowController::terminateRequested);
        f.controller->quitAction()->trigger();
        QCOMPARE(terminate.count(), terminates ? 1 : 0);
        QCOMPARE(f.alerts.asked.size(), answers.size());
        QCOMPARE(f.profile().isModified(), unsaved);
        QVERIFY(f.window.isVisible());
    }

    // A profile counts as placed once it has a folder and file name. Save needs placed, titled and
    // unsaved; Revert and the load page button need placed and titled. A placed profile without a
    // title, though changed, gets the states of one never saved.
    void menuStatesFollowTheProfile_data()
    {
        QTest::addColumn<bool>("hasProfile");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<bool>("titled");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<MenuStates>("expected");
        QTest::newRow("no profile") << false << false << true << false
                                    << MenuStates{false, false, false, true, false, false};
        QTest::newRow("untitled") << true << false << true << false
                                  << MenuStates{false, false, false, true, false, false};
        QTest::newRow("untitled, changed")
            << true << false << true << true << MenuStates{false, true, true, true, false, false};
        QTest::newRow("saved") << true << true << true << false
                               << MenuStates{false, false, true, true, true, true};
        QTest::newRow("changed") << true << true << true << true
                                 << MenuStates{true, true, true, true, true, true};
        QTest::newRow("placed but without title, changed")
            << true << true << false << true << MenuStates{false, true, true, true, false, false};
    }

    void menuStatesFollowTheProfile()
    {
        QFETCH(bool, hasProfile);
        QFETCH(bool, placed);
        QFETCH(bool, titled);
        QFETCH(bool, unsaved);
        QFETCH(MenuStates, expected);
        Fixture f;
        // Kept apart from Fixture::profile(), which would dereference a null pointer in the "no
        // profile" row.
        std::shared_ptr<OrbelProfile> profile;
        if (hasProfile) {
            profile = std::make_shared<OrbelProfile>();
            if (placed) {
                profile->setBasePath(f.home.path());
                profile->setFilename(u"Home.rizava"_s);
            }
            if (!titled)
                profile->setTitle(QString());
            profile->setModified(unsaved);
        }
        // Replacing the profile resets the orbel table to the new profile's orbels, or to no rows
        // when there is none.
        f.controller->document().setProfile(profile);
        QCOMPARE(f.controller->tables().orbelModel().rowCount(),
                 profile ? int(profile->orbels()->size()) : 0);
        QCOMPARE(menuStates(f), expected);
        // Without a profile nothing is unsaved: the window closes without asking.
        if (!hasProfile)
            QVERIFY(f.window.close());
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindowController)
#include "tst_MainWindowController.moc"
