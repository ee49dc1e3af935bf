/*
 * Tests a data source that edits a list of orbels shared through setOrbels, addressing cells by
 * column name and row. The test keeps its own pointer to the list and checks it after each call,
 * so every edit must land in that same list object. Without a list, each call does nothing and
 * orbels() stays null. The add, remove and combine cases mirror the item model's tests:
 * out-of-range rows are skipped, removal goes by row rather than title, and combining appends one
 * orbel with copies of the chosen orbels' links.
 */
#include "views/OrbelTableDataSource.h"

#include <QTest>

using namespace Qt::StringLiterals;

// This lets RowIndexSet be used as a QTest data column type.
Q_DECLARE_METATYPE(RowIndexSet)

namespace {

// Orbels titled by the letters of titles, with the given numbers of links titled "<orbel><n>".
std::shared_ptr<OrbelList> makeOrbels(const QStringList& titles, const QList<int>& linkCounts = {})
{
    // The list is returned through a shared pointer so that the test and the source hold the same
    // list object.
    auto orbels = std::make_shared<OrbelList>();
    for (int i = 0; i < titles.size(); ++i) {
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(titles.at(i));
        for (int n = 0; n < linkCounts.value(i); ++n) {
            auto link = std::make_shared<Link>();
            link->setTitle(titles.at(i) + QString::number(n));
            orbel->links()->append(link);
        }
        orbels->append(orbel);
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

} // namespace

class TestOrbelTableDataSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fresh source has no list, so rowCount is 0, the edits change nothing, and orbels() still
    // returns null at the end.
    void withoutListThereAreNoRowsAndAddDoesNothing()
    {
        OrbelTableDataSource source;
        QCOMPARE(source.rowCount(), 0);
        source.addOrbel();
        QCOMPARE(source.rowCount(), 0);
        source.removeOrbels({0});
        source.combineOrbels({0, 1});
        QVERIFY(!source.orbels());
    }

    void addAppendsAFreshOrbelToTheSharedList()
    {
        OrbelTableDataSource source;
        const auto orbels = makeOrbels({u"A"_s, u"B"_s, u"C"_s});
        source.setOrbels(orbels);
        source.addOrbel();
        // The new orbel shows up through the test's own pointer, so the source appended it to the
        // shared list.
        QCOMPARE(orbels->size(), 4);
        QCOMPARE(orbels->at(3)->title(), u"orbelName"_s);
        QVERIFY(orbels->at(3)->links()->isEmpty());
        QCOMPARE(source.rowCount(), 4);
    }

    void cellsShowAndTakeTheTitle()
    {
        OrbelTableDataSource source;
        const auto orbels = makeOrbels({u"A"_s, u"B"_s});
        source.setOrbels(orbels);
        // Only the "Title" column is known. Any other name, including an empty one, gives the text
        // "Unknown column".
        QCOMPARE(source.value(u"Title"_s, 1).toString(), u"B"_s);
        QCOMPARE(source.value(u"URL"_s, 1).toString(), u"Unknown column"_s);
        QCOMPARE(source.value(QString(), 0).toString(), u"Unknown column"_s);

        // setValue takes the value first and the column second. An unknown column leaves the title
        // as it was.
        source.setValue(u"Other"_s, u"Other"_s, 0);
        QCOMPARE(orbels->at(0)->title(), u"A"_s);
        // An empty value in the "Title" column empties the title, and the combine below then
        // yields "+B".
        source.setValue(QString(QLatin1String("")), u"Title"_s, 0);
        QVERIFY(orbels->at(0)->title().isEmpty());
        // An empty title takes part in a later combine like any other.
        source.combineOrbels({0, 1});
        QCOMPARE(titlesOf(*orbels), QStringList{u"+B"_s});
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
        OrbelTableDataSource source;
        const auto orbels = makeOrbels(titles);
        source.setOrbels(orbels);
        source.removeOrbels(rows);
        QCOMPARE(titlesOf(*orbels), expected);
    }

    // The three titles are equal, so the check that the very first orbel is the one kept shows
    // that removal went by row.
    void removeGoesByIdentityNotByTitle()
    {
        OrbelTableDataSource source;
        const auto orbels = makeOrbels({u"Same"_s, u"Same"_s, u"Same"_s});
        const auto kept = orbels->at(0);
        source.setOrbels(orbels);
        source.removeOrbels({1, 2});
        QCOMPARE(orbels->size(), 1);
        QCOMPARE(orbels->at(0), kept);
    }

    void combine_data()
    {
        QTest::addColumn<RowIndexSet>("rows");
        QTest::addColumn<QStringList>("expectedTitles");
        QTest::addColumn<QStringList>("expectedLastLinks");
        // A, B, C with two, one and three links.
        QTest::newRow("rows 0 and 2") << RowIndexSet{0, 2} << QStringList{u"B"_s, u"A+C"_s}
                                      << QStringList{u"A0"_s, u"A1"_s, u"C0"_s, u"C1"_s, u"C2"_s};
        // Combining all three rows leaves only the combination, holding links from A, B and C in
        // row order.
        QTest::newRow("all three") << RowIndexSet{0, 1, 2} << QStringList{u"A+B+C"_s}
                                   << QStringList{u"A0"_s, u"A1"_s, u"B0"_s, u"C0"_s, u"C1"_s, u"C2"_s};
        // Fewer than two rows leave the list unchanged.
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
        OrbelTableDataSource source;
        const auto orbels = makeOrbels({u"A"_s, u"B"_s, u"C"_s}, {2, 1, 3});
        source.setOrbels(orbels);
        source.combineOrbels(rows);
        QCOMPARE(titlesOf(*orbels), expectedTitles);
        QStringList links;
        for (const auto& link : *orbels->constLast()->links())
            links.append(link->title());
        QCOMPARE(links, expectedLastLinks);
    }

    // The combined orbel's first link is a new object with the original's address, icon filename
    // and icon data.
    void combineCopiesTheLinksAndLeavesTheOriginalsAlone()
    {
        OrbelTableDataSource source;
        const auto orbels = makeOrbels({u"A"_s, u"B"_s}, {1, 1});
        const auto original = orbels->at(0)->links()->at(0);
        original->setUrl(u"http://a.example/"_s);
        original->setIconFilename(u"icon_3.png"_s);
        source.setOrbels(orbels);
        source.combineOrbels({0, 1});
        const auto copy = orbels->at(0)->links()->at(0);
        QVERIFY(copy != original);
        QCOMPARE(copy->url(), original->url());
        QCOMPARE(copy->iconFilename(), original->iconFilename());
        QCOMPARE(copy->icon().cacheKey(), original->icon().cacheKey());
    }
};

// QTEST_GUILESS_MAIN builds only a QCoreApplication, because no widget is involved.
QTEST_GUILESS_MAIN(TestOrbelTableDataSource)
#include "tst_OrbelTableDataSource.moc"
