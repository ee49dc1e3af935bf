/*
 * Tests how DataSourceTableModel shows an OrbelTableDataSource (cell text, headers and edits) and
 * how reloadData brings source changes into the model. Each test builds a Fixture, fills the
 * source with a shared list of orbels and reloads. Changes to the source stay unseen until the
 * next reloadData. The reload tests check that rows are added, removed and moved without a model
 * reset, so the selection of rows that stay follows them. They also check that a reload started
 * from a row-removal signal during another reload still ends in the right rows.
 */
#include "views/DataSourceTableModel.h"
#include "views/OrbelTableDataSource.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// RowIndexSet goes through QTest data columns and QFETCH, which need it registered as a metatype.
Q_DECLARE_METATYPE(RowIndexSet)

namespace {

// The list is shared so a test can keep it and change the orbels or their order behind the source,
// as the edit and reorder tests do.
std::shared_ptr<OrbelList> makeOrbels(const QStringList& titles)
{
    auto orbels = std::make_shared<OrbelList>();
    for (const QString& title : titles) {
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(title);
        orbels->append(orbel);
    }
    return orbels;
}

// Reads the display text of column 0 for each row, in row order, as the model reports it after its
// last reload.
QStringList shownTitles(const QAbstractItemModel& model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles.append(model.data(model.index(row, 0)).toString());
    return titles;
}

// Sorted because selectedRows gives rows in no set order, while the tests compare against
// ascending lists.
QList<int> selectedRowsOf(const QItemSelectionModel& selection)
{
    QList<int> rows;
    for (const QModelIndex& index : selection.selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The orbel data source behind a model watched by Qt's model tester.
struct Fixture
{
    OrbelTableDataSource source;
    // Each pair gives first the name the model passes on for the column, then its header text:
    // column 0 shows the header "Groups", while an edit there reports "Title". Members are built
    // in declaration order and destroyed in reverse, so the source outlives the model, and the
    // model outlives the tester and the selection.
    DataSourceTableModel model{source, {{u"Title"_s, u"Groups"_s}, {u"Other"_s, u"Other"_s}}};
    // The tester checks every change the model signals for consistency and fails the running test
    // on a breach.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QItemSelectionModel selection{&model};
};

} // namespace

class TestDataSourceTableModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheDataSourceAndItsHeaders()
    {
        Fixture f;
        f.source.setOrbels(makeOrbels({u"News"_s, u"Mail"_s}));
        f.model.reloadData();
        QCOMPARE(f.model.rowCount(), 2);
        QCOMPARE(f.model.columnCount(), 2);
        QCOMPARE(shownTitles(f.model), (QStringList{u"News"_s, u"Mail"_s}));
        QCOMPARE(f.model.data(f.model.index(1, 1)).toString(), u"Unknown column"_s);
        QCOMPARE(f.model.headerData(0, Qt::Horizontal).toString(), u"Groups"_s);
        QVERIFY(f.model.flags(f.model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    }

    void editsReachTheDocumentAndAreReported()
    {
        Fixture f;
        const auto orbels = makeOrbels({u"News"_s});
        f.source.setOrbels(orbels);
        f.model.reloadData();
        QSignalSpy edited(&f.model, &DataSourceTableModel::cellEdited);
        QVERIFY(f.model.setData(f.model.index(0, 0), u"Daily"_s));
        QCOMPARE(orbels->at(0)->title(), u"Daily"_s);
        QCOMPARE(edited.count(), 1);
        // Argument 1 of cellEdited carries the column's name ("Title"), not its header ("Groups").
        QCOMPARE(edited.at(0).at(1).toString(), u"Title"_s);
        // An edit with DisplayRole is refused, unlike the default EditRole edit above.
        QVERIFY(!f.model.setData(f.model.index(0, 0), u"x"_s, Qt::DisplayRole));
    }

    void reloadKeepsTheSelectionOfRowsThatStayed_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<RowIndexSet>("rows");
        QTest::addColumn<QList<int>>("selectedBefore");
        QTest::addColumn<QStringList>("expectedTitles");
        QTest::addColumn<QList<int>>("selectedAfter");
        // Adding appends an orbel titled "orbelName" after C, so B keeps row 1 and its selection.
        QTest::newRow("add keeps B selected")
            << u"add"_s << RowIndexSet{} << QList<int>{1}
            << QStringList{u"A"_s, u"B"_s, u"C"_s, u"orbelName"_s} << QList<int>{1};
        // Removing rows 0 and 2 leaves B alone, and its selection moves with it from row 1 to row
        // 0.
        QTest::newRow("remove A and C, B stays selected")
            << u"remove"_s << RowIndexSet{0, 2} << QList<int>{1} << QStringList{u"B"_s} << QList<int>{0};
        // Combining rows 0 and 2 replaces them with one row "A+C" after B; the selected rows are
        // gone, so nothing stays selected.
        QTest::newRow("combine the selected rows drops their selection")
            << u"combine"_s << RowIndexSet{0, 2} << QList<int>{0, 2} << QStringList{u"B"_s, u"A+C"_s}
            << QList<int>{};
        QTest::newRow("remove everything")
            << u"remove"_s << RowIndexSet{0, 1, 2} << QList<int>{0, 1, 2} << QStringList{} << QList<int>{};
    }

    void reloadKeepsTheSelectionOfRowsThatStayed()
    {
        QFETCH(QString, command);
        QFETCH(RowIndexSet, rows);
        QFETCH(QList<int>, selectedBefore);
        QFETCH(QStringList, expectedTitles);
        QFETCH(QList<int>, selectedAfter);
        Fixture f;
        f.source.setOrbels(makeOrbels({u"A"_s, u"B"_s, u"C"_s}));
        f.model.reloadData();
        for (const int row : selectedBefore)
            f.selection.select(f.model.index(row, 0),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // A reset would clear the selection, so the reload has to signal row changes instead and
        // this count must stay zero.
        QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
        if (command == u"add"_s)
            f.source.addOrbel();
        else if (command == u"remove"_s)
            f.source.removeOrbels(rows);
        else
            f.source.combineOrbels(rows);
        // Until the reload the model still shows what it showed.
        QCOMPARE(f.model.rowCount(), 3);
        f.model.reloadData();
        QCOMPARE(shownTitles(f.model), expectedTitles);
        QCOMPARE(selectedRowsOf(f.selection), selectedAfter);
        QCOMPARE(resets.count(), 0);
    }

    void aReloadAskedForDuringAReloadFollowsIt_data()
    {
        QTest::addColumn<RowIndexSet>("removed");
        QTest::addColumn<QStringList>("expectedTitles");
        QTest::newRow("the last row") << RowIndexSet{2} << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("a middle row") << RowIndexSet{1} << QStringList{u"A"_s, u"C"_s};
        QTest::newRow("two rows apart") << RowIndexSet{0, 2} << QStringList{u"B"_s};
    }
    void aReloadAskedForDuringAReloadFollowsIt()
    {
        QFETCH(RowIndexSet, removed);
        QFETCH(QStringList, expectedTitles);
        Fixture f;
        f.source.setOrbels(makeOrbels({u"A"_s, u"B"_s, u"C"_s}));
        f.model.reloadData();
        // As the window's selection handler does when the selected rows go.
        int asked = 0;
        // The handler reloads from inside the model's own removal signal, so reloadData is entered
        // again while a reload is removing rows. The final titles, row count and removed-row total
        // must still come out right.
        connect(&f.model, &QAbstractItemModel::rowsAboutToBeRemoved, &f.model, [&] {
            ++asked;
            f.model.reloadData();
        });
        QSignalSpy removedRows(&f.model, &QAbstractItemModel::rowsRemoved);
        f.source.removeOrbels(removed);
        f.model.reloadData();
        QCOMPARE(shownTitles(f.model), expectedTitles);
        QCOMPARE(f.model.rowCount(), expectedTitles.size());
        QVERIFY(asked > 0);
        int count = 0;
        // Each rowsRemoved signal carries parent, first and last. The spans must add up to one row
        // per removed orbel: removing {0, 2} as two single-row signals gives 1 + 1 = 2, and no row
        // may be reported twice.
        for (const QList<QVariant>& signal : std::as_const(removedRows))
            count += signal.at(2).toInt() - signal.at(1).toInt() + 1;
        QCOMPARE(count, int(removed.size()));
    }

    void anotherListReplacesAllRows()
    {
        Fixture f;
        f.source.setOrbels(makeOrbels({u"A"_s, u"B"_s}));
        f.model.reloadData();
        f.source.setOrbels(makeOrbels({u"X"_s, u"Y"_s, u"Z"_s}));
        f.model.reloadData();
        QCOMPARE(shownTitles(f.model), (QStringList{u"X"_s, u"Y"_s, u"Z"_s}));
        // A null list shows as an empty table.
        f.source.setOrbels(nullptr);
        f.model.reloadData();
        QCOMPARE(f.model.rowCount(), 0);
    }

    void rowsThatChangedPlacesAreShownInTheirNewOrder()
    {
        Fixture f;
        const auto orbels = makeOrbels({u"A"_s, u"B"_s, u"C"_s});
        f.source.setOrbels(orbels);
        f.model.reloadData();
        // The move happens in the shared list behind the source, and the reload must still pick up
        // the new order B, C, A.
        orbels->move(0, 2);
        f.model.reloadData();
        QCOMPARE(shownTitles(f.model), (QStringList{u"B"_s, u"C"_s, u"A"_s}));
    }
};

// No widgets are involved here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDataSourceTableModel)
#include "tst_DataSourceTableModel.moc"
