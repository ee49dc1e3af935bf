/*
 * Tests the item model that shows a document's orbels as one editable title column and edits that
 * list in place. Each Fixture builds a PageDocument whose profile holds the given orbels. It adds
 * an OrbelListModel over the document, a QAbstractItemModelTester that checks every signal the
 * model sends, and a selection over the model's rows. The tests call the model's add, remove,
 * combine, arrange and title edits. They then compare the document's list, the titles shown, the
 * row signals, the surviving selection and the document's edited signal and modified flag. The
 * cases also cover a document with no profile and a switch to another profile.
 */
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "views/OrbelListModel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// This lets RowIndexSet be used as a QTest data column type.
Q_DECLARE_METATYPE(RowIndexSet)

namespace {

// Orbels titled by the letters of titles, with the given numbers of links titled "<orbel><n>".
OrbelList makeOrbels(const QStringList& titles, const QList<int>& linkCounts = {})
{
    // linkCounts.value(i) returns 0 past the end of the list, so by default no orbel gets links.
    // Titles {A, B, C} with counts {2, 1, 3} give links A0 and A1, B0, and C0 to C2.
    OrbelList orbels;
    for (int i = 0; i < titles.size(); ++i) {
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(titles.at(i));
        for (int n = 0; n < linkCounts.value(i); ++n) {
            auto link = std::make_shared<Link>();
            link->setTitle(titles.at(i) + QString::number(n));
            orbel->links()->append(link);
        }
        orbels.append(orbel);
    }
    return orbels;
}

QStringList titlesOf(const OrbelList& orbels)
{
    QStringList titles;
    for (const auto& orbel : orbels)
        titles.append(orbel->title());
    return titles;
}

// This reads the display text of column 0 for each row, which is what a view would show.
QStringList shownTitles(const QAbstractItemModel& model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles.append(model.data(model.index(row, 0)).toString());
    return titles;
}

QList<int> selectedRowsOf(const QItemSelectionModel& selection)
{
    QList<int> rows;
    for (const QModelIndex& index : selection.selectedRows())
        rows.append(index.row());
    // The selected rows are sorted so that the comparison does not depend on the order in which
    // selectedRows returns them.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// "first-last" for each range a row signal reported, in the order they came.
QStringList rangesOf(const QSignalSpy& spy)
{
    // Row signals carry (parent, first, last), so arguments 1 and 2 are the range. For example, a
    // removal of rows 0 and 1 gives "0-1".
    QStringList ranges;
    for (const QList<QVariant>& signal : spy)
        ranges.append(u"%1-%2"_s.arg(signal.at(1).toInt()).arg(signal.at(2).toInt()));
    return ranges;
}

// A document whose unchanged page holds the orbels given, shown by a model that Qt's model tester
// watches, with a selection of the model's rows.
struct Fixture
{
    // The constructor body runs after every member is built, so the model and the tester are
    // already watching the document when the profile is set.
    explicit Fixture(const OrbelList& orbels = {})
    {
        auto profile = std::make_shared<OrbelProfile>();
        profile->orbels()->append(orbels);
        document.setProfile(profile);
    }

    // This dereferences the profile's list, so it must only be called while the document has a
    // profile.
    OrbelList& orbels() { return *document.profile()->orbels(); }

    // The document is declared first, so it is built before the model that refers to it and
    // destroyed after it.
    PageDocument document;
    OrbelListModel model{document};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QItemSelectionModel selection{&model};
};

} // namespace

class TestOrbelListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no profile, every edit must do nothing: no rows appear, removeOrbels returns an empty
    // list and the document never reports an edit.
    void withoutProfileThereAreNoRowsAndEditsDoNothing()
    {
        Fixture f;
        f.document.setProfile(nullptr);
        QSignalSpy edited(&f.document, &PageDocument::edited);
        QCOMPARE(f.model.rowCount(), 0);
        f.model.addOrbel();
        f.model.insertOrbels(0, makeOrbels({u"A"_s}));
        QVERIFY(f.model.removeOrbels({0}).isEmpty());
        f.model.combineOrbels({0, 1});
        QCOMPARE(f.model.rowCount(), 0);
        QCOMPARE(edited.count(), 0);
    }

    // The new orbel goes at the end, with the title "orbelName" and no links, and the document
    // becomes modified.
    void addAppendsAFreshOrbelToTheDocumentsList()
    {
        Fixture f(makeOrbels({u"A"_s, u"B"_s, u"C"_s}));
        f.model.addOrbel();
        QCOMPARE(f.orbels().size(), 4);
        QCOMPARE(f.orbels().at(3)->title(), u"orbelName"_s);
        QVERIFY(f.orbels().at(3)->links()->isEmpty());
        QCOMPARE(f.model.rowCount(), 4);
        QVERIFY(f.document.isModified());
    }

    void cellsShowAndTakeTheTitle()
    {
        Fixture f(makeOrbels({u"A"_s, u"B"_s}));
        QCOMPARE(f.model.columnCount(), 1);
        QCOMPARE(f.model.headerData(OrbelListModel::TitleColumn, Qt::Horizontal).toString(), u"Orbels"_s);
        QCOMPARE(f.model.data(f.model.index(1, OrbelListModel::TitleColumn)).toString(), u"B"_s);
        QVERIFY(f.model.flags(f.model.index(0, 0)).testFlag(Qt::ItemIsEditable));
        // Only the edit role sets a title, and setData defaults to that role, so the call at 377
        // succeeds where this one is refused.
        QVERIFY(!f.model.setData(f.model.index(0, 0), u"x"_s, Qt::DisplayRole));
        QCOMPARE(f.orbels().at(0)->title(), u"A"_s);

        // An empty title is accepted. The combine then joins the titles with '+', so "" and "B"
        // become "+B".
        QVERIFY(f.model.setData(f.model.index(0, 0), QString(QLatin1String(""))));
        QVERIFY(f.orbels().at(0)->title().isEmpty());
        // An empty title takes part in a later combine like any other.
        f.model.combineOrbels({0, 1});
        QCOMPARE(titlesOf(f.orbels()), QStringList{u"+B"_s});
    }

    // The comparison is case-sensitive, so "news" counts as a change from "News".
    void setDataMarksTheDocumentOnlyForAChange_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("changes");
        QTest::newRow("a new title") << u"Daily"_s << true;
        QTest::newRow("the same title") << u"News"_s << false;
        QTest::newRow("another case") << u"news"_s << true;
    }

    // Only a real change emits edited and dataChanged and marks the document modified, yet setData
    // returns true in every case.
    void setDataMarksTheDocumentOnlyForAChange()
    {
        QFETCH(QString, value);
        QFETCH(bool, changes);
        Fixture f(makeOrbels({u"News"_s}));
        QSignalSpy edited(&f.document, &PageDocument::edited);
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        QVERIFY(f.model.setData(f.model.index(0, 0), value));
        QCOMPARE(f.orbels().at(0)->title(), value);
        QCOMPARE(edited.count(), changes ? 1 : 0);
        QCOMPARE(changed.count(), changes ? 1 : 0);
        QCOMPARE(f.document.isModified(), changes);
    }

    void controlCharactersTypedIntoATitleStayOut_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("changes");
        // NUL, escape, CR and LF are removed and a tab is kept. A value that becomes the old title
        // after stripping, as in the third row, counts as no change.
        QTest::newRow("pasted into a new title") << u"Da\0i\u001bly\r\n"_s << u"Daily"_s << true;
        QTest::newRow("a tab is kept") << u"Daily\tNews"_s << u"Daily\tNews"_s << true;
        QTest::newRow("only control characters added") << u"News\u0007"_s << u"News"_s << false;
    }

    void controlCharactersTypedIntoATitleStayOut()
    {
        QFETCH(QString, value);
        QFETCH(QString, title);
        QFETCH(bool, changes);
        Fixture f(makeOrbels({u"News"_s}));
        QSignalSpy edited(&f.document, &PageDocument::edited);
        QVERIFY(f.model.setData(f.model.index(0, 0), value));
        QCOMPARE(f.orbels().at(0)->title(), title);
        QCOMPARE(f.model.data(f.model.index(0, 0)).toString(), title);
        QCOMPARE(edited.count(), changes ? 1 : 0);
        QCOMPARE(f.document.isModified(), changes);
    }

    void remove_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<RowIndexSet>("rows");
        QTest::addColumn<QStringList>("expected");
        const QStringList abcd{u"A"_s, u"B"_s, u"C"_s, u"D"_s};
        QTest::newRow("rows 1 and 2 of four") << abcd << RowIndexSet{1, 2} << QStringList{u"A"_s, u"D"_s};
        QTest::newRow("first and last") << abcd << RowIndexSet{0, 3} << QStringList{u"B"_s, u"C"_s};
        QTest::newRow("all") << abcd << RowIndexSet{0, 1, 2, 3} << QStringList{};
        QTest::newRow("nothing selected") << abcd << RowIndexSet{} << abcd;
        // Row 9 lies outside the four rows and is skipped, while row 2 is still removed.
        QTest::newRow("row outside the list is ignored")
            << abcd << RowIndexSet{2, 9} << QStringList{u"A"_s, u"B"_s, u"D"_s};
    }

    void remove()
    {
        QFETCH(QStringList, titles);
        QFETCH(RowIndexSet, rows);
        QFETCH(QStringList, expected);
        Fixture f(makeOrbels(titles));
        f.model.removeOrbels(rows);
        QCOMPARE(titlesOf(f.orbels()), expected);
        QCOMPARE(shownTitles(f.model), expected);
    }

    // The titles are all equal, so only removal by row can give the expected result.
    void removeGoesByIdentityAndHandsTheOrbelsBack()
    {
        Fixture f(makeOrbels({u"Same"_s, u"Same"_s, u"Same"_s, u"Same"_s}));
        const OrbelList before = f.orbels();
        const OrbelList removed = f.model.removeOrbels({1, 3});
        QCOMPARE(f.orbels(), (OrbelList{before.at(0), before.at(2)}));
        QCOMPARE(removed, (OrbelList{before.at(1), before.at(3)}));
        // The very orbels go back, as taking the removal back would put them.
        f.model.insertOrbels(1, {removed.at(0)});
        f.model.insertOrbels(3, {removed.at(1)});
        QCOMPARE(f.orbels(), before);
    }

    void arrangePutsTheOrbelsInOrderAndSelectionsFollow_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("selectedBefore");
        QTest::addColumn<QList<int>>("selectedAfter");
        // The order string names the orbels by their old letters. The selection follows each orbel
        // to its new row, so A, selected in BACD, ends on row 1.
        QTest::newRow("one down") << u"BACD"_s << u"A"_s << QList<int>{1};
        QTest::newRow("two up together") << u"CDAB"_s << u"CD"_s << QList<int>{0, 1};
        QTest::newRow("reversed") << u"DCBA"_s << u"AD"_s << QList<int>{0, 3};
        QTest::newRow("as it is") << u"ABCD"_s << u"B"_s << QList<int>{1};
    }
    void arrangePutsTheOrbelsInOrderAndSelectionsFollow()
    {
        QFETCH(QString, order);
        QFETCH(QString, selectedBefore);
        QFETCH(QList<int>, selectedAfter);
        Fixture f(makeOrbels({u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
        const OrbelList before = f.orbels();
        OrbelList wanted;
        for (const QChar letter : order)
            wanted.append(before.at(letter.unicode() - 'A'));
        for (const QChar letter : selectedBefore)
            f.selection.select(f.model.index(letter.unicode() - 'A', 0), QItemSelectionModel::Select);
        QSignalSpy moved(&f.model, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&f.model, &QAbstractItemModel::modelReset);

        f.model.arrangeOrbels(wanted);

        // The very orbels, in the new order, in the document and on the screen.
        QCOMPARE(f.orbels(), wanted);
        // Splitting on an empty separator gives single letters, so "BACD" becomes B, A, C, D.
        QCOMPARE(shownTitles(f.model), order.split(QString(), Qt::SkipEmptyParts));
        QCOMPARE(selectedRowsOf(f.selection), selectedAfter);
        // The new order must be reported as row moves, never as a reset. An order equal to the
        // current one moves nothing and leaves the document unmodified.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(f.document.isModified(), !moved.isEmpty());
        QCOMPARE(moved.isEmpty(), order == u"ABCD"_s);
    }

    // With a handler set, typed titles are cleaned and passed to it, and the orbel itself is left
    // unchanged. A title typed as it already was is not passed on. setTitle then applies the
    // change and marks the document.
    void typedTitlesGoToTheHandlerWhenThereIsOne()
    {
        Fixture f(makeOrbels({u"A"_s, u"B"_s}));
        QList<std::pair<int, QString>> handed;
        f.model.setTextEditHandler([&](const QModelIndex& index, const QString& text) {
            handed.append({index.row(), text});
        });
        QVERIFY(f.model.setData(f.model.index(1, 0), u"News\u0007"_s));
        // A title typed as it was is no edit: the handler does not hear of it.
        QVERIFY(f.model.setData(f.model.index(0, 0), u"A"_s));
        QCOMPARE(handed, (QList<std::pair<int, QString>>{{1, u"News"_s}}));
        // The handler decides: the orbel keeps its title until it sets it.
        QCOMPARE(f.orbels().at(1)->title(), u"B"_s);
        QVERIFY(!f.document.isModified());
        f.model.setTitle(1, u"News"_s);
        QCOMPARE(f.orbels().at(1)->title(), u"News"_s);
        QVERIFY(f.document.isModified());
    }

    // The combination goes last, titled by joining the chosen titles with '+' in row order and
    // holding their links in the same order. Fewer than two rows leave the list as it was.
    void combine_data()
    {
        QTest::addColumn<RowIndexSet>("rows");
        QTest::addColumn<QStringList>("expectedTitles");
        QTest::addColumn<QStringList>("expectedLastLinks");
        // A, B, C with two, one and three links.
        QTest::newRow("rows 0 and 2") << RowIndexSet{0, 2} << QStringList{u"B"_s, u"A+C"_s}
                                      << QStringList{u"A0"_s, u"A1"_s, u"C0"_s, u"C1"_s, u"C2"_s};
        QTest::newRow("all three") << RowIndexSet{0, 1, 2} << QStringList{u"A+B+C"_s}
                                   << QStringList{u"A0"_s, u"A1"_s, u"B0"_s, u"C0"_s, u"C1"_s, u"C2"_s};
        QTest::newRow("one row changes nothing") << RowIndexSet{1} << QStringList{u"A"_s, u"B"_s, u"C"_s}
                                                 << QStringList{u"C0"_s, u"C1"_s, u"C2"_s};
        QTest::newRow("no rows change nothing")
            << RowIndexSet{} << QStringList{u"A"_s, u"B"_s, u"C"_s} << QStringList{u"C0"_s, u"C1"_s, u"C2"_s};
    }

    void combine()
    {
        QFETCH(RowIndexSet, rows);
        QFETCH(QStringList, expectedTitles);
        QFETCH(QStringList, expectedLastLinks);
        Fixture f(makeOrbels({u"A"_s, u"B"_s, u"C"_s}, {2, 1, 3}));
        f.model.combineOrbels(rows);
        QCOMPARE(titlesOf(f.orbels()), expectedTitles);
        QCOMPARE(shownTitles(f.model), expectedTitles);
        QStringList links;
        for (const auto& link : *f.orbels().constLast()->links())
            links.append(link->title());
        QCOMPARE(links, expectedLastLinks);
    }

    // The links are copied: the combined orbel holds new Link objects with the same address, icon
    // filename and icon data. The test's own list still holds the original orbel with its original
    // link.
    void combineCopiesTheLinksAndLeavesTheOriginalsAlone()
    {
        const OrbelList orbels = makeOrbels({u"A"_s, u"B"_s}, {1, 1});
        const auto original = orbels.at(0)->links()->at(0);
        original->setUrl(u"http://a.example/"_s);
        original->setIconFilename(u"icon_3.png"_s);
        Fixture f(orbels);
        f.model.combineOrbels({0, 1});
        const auto copy = f.orbels().at(0)->links()->at(0);
        QVERIFY(copy != original);
        QCOMPARE(copy->url(), original->url());
        QCOMPARE(copy->iconFilename(), original->iconFilename());
        QCOMPARE(copy->icon().cacheKey(), original->icon().cacheKey());
        QCOMPARE(orbels.at(0)->links()->at(0), original);
    }

    // Each list edit tells the views exactly which rows went and came, so that a selection of rows that
    // stayed stays selected; an edit that changes nothing says nothing and leaves the page unmarked.
    void listEditsReportTheirRows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<RowIndexSet>("rows");
        QTest::addColumn<QList<int>>("selectedBefore");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("inserted");
        QTest::addColumn<QStringList>("expectedTitles");
        QTest::addColumn<QList<int>>("selectedAfter");
        const QStringList none;
        QTest::newRow("add keeps B selected")
            << u"add"_s << RowIndexSet{} << QList<int>{1} << none << QStringList{u"5-5"_s}
            << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"orbelName"_s} << QList<int>{1};
        // C starts on row 2. After rows 3 and 0-1 go, it is on row 0 and stays selected. Removing
        // the later run first keeps the earlier rows' numbers valid.
        QTest::newRow("remove several: the last run first")
            << u"remove"_s << RowIndexSet{0, 1, 3} << QList<int>{2} << QStringList{u"3-3"_s, u"0-1"_s} << none
            << QStringList{u"C"_s, u"E"_s} << QList<int>{0};
        QTest::newRow("remove everything") << u"remove"_s << RowIndexSet{0, 1, 2, 3, 4} << QList<int>{0, 4}
                                           << QStringList{u"0-4"_s} << none << QStringList{} << QList<int>{};
        // Removing rows 2 and 0 leaves B, D and E on rows 0 to 2, so the combination is inserted
        // at row 3. Only E of the selected rows 0, 2 and 4 survives, and it is now on row 2.
        QTest::newRow("combine: the rows go, their combination comes last")
            << u"combine"_s << RowIndexSet{0, 2} << QList<int>{0, 2, 4} << QStringList{u"2-2"_s, u"0-0"_s}
            << QStringList{u"3-3"_s} << QStringList{u"B"_s, u"D"_s, u"E"_s, u"A+C"_s} << QList<int>{2};
        QTest::newRow("remove nothing")
            << u"remove"_s << RowIndexSet{} << QList<int>{1} << none << none
            << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s} << QList<int>{1};
        // Rows -1, 5 and 9 lie outside the five rows, so nothing is removed and nothing is
        // reported.
        QTest::newRow("remove rows outside the list")
            << u"remove"_s << RowIndexSet{-1, 5, 9} << QList<int>{1} << none << none
            << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s} << QList<int>{1};
        QTest::newRow("combine one row")
            << u"combine"_s << RowIndexSet{3} << QList<int>{3} << none << none
            << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s} << QList<int>{3};
    }

    void listEditsReportTheirRows()
    {
        QFETCH(QString, command);
        QFETCH(RowIndexSet, rows);
        QFETCH(QList<int>, selectedBefore);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, inserted);
        QFETCH(QStringList, expectedTitles);
        QFETCH(QList<int>, selectedAfter);
        Fixture f(makeOrbels({u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}));
        for (const int row : selectedBefore)
            f.selection.select(f.model.index(row, 0),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QSignalSpy removedRows(&f.model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertedRows(&f.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
        QSignalSpy edited(&f.document, &PageDocument::edited);
        if (command == u"add"_s)
            f.model.addOrbel();
        else if (command == u"remove"_s)
            f.model.removeOrbels(rows);
        else
            f.model.combineOrbels(rows);
        QCOMPARE(rangesOf(removedRows), removed);
        QCOMPARE(rangesOf(insertedRows), inserted);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(shownTitles(f.model), expectedTitles);
        QCOMPARE(titlesOf(f.orbels()), expectedTitles);
        QCOMPARE(selectedRowsOf(f.selection), selectedAfter);
        // The document must report an edit and become modified exactly when the model reported
        // rows going or coming.
        const bool changed = !removed.isEmpty() || !inserted.isEmpty();
        QCOMPARE(edited.count() > 0, changed);
        QCOMPARE(f.document.isModified(), changed);
    }

    // Setting another profile, or none, resets the model once each time, and the row count follows
    // the new list.
    void anotherProfileResetsTheModel()
    {
        Fixture f(makeOrbels({u"A"_s, u"B"_s}));
        QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
        auto other = std::make_shared<OrbelProfile>();
        other->orbels()->append(makeOrbels({u"X"_s, u"Y"_s, u"Z"_s}));
        f.document.setProfile(other);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(shownTitles(f.model), (QStringList{u"X"_s, u"Y"_s, u"Z"_s}));
        f.document.setProfile(nullptr);
        QCOMPARE(resets.count(), 2);
        QCOMPARE(f.model.rowCount(), 0);
    }
};

// QTEST_GUILESS_MAIN builds only a QCoreApplication, because no widget is shown.
QTEST_GUILESS_MAIN(TestOrbelListModel)
#include "tst_OrbelListModel.moc"
