/*
 * Checks that rows packed for a drag come back as a sorted set of distinct row numbers, and that
 * reading drag data keeps only non-negative numbers that fit the range. The data-driven test
 * builds a QMimeData from each row's format and bytes and compares what RowDrag::rows reads out of
 * it.
 */
#include "views/RowDrag.h"

#include <QMimeData>
#include <QStandardItemModel>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets RowIndexSet be a column type in the data-driven test below.
Q_DECLARE_METATYPE(RowIndexSet)

class TestRowDrag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theDraggedRowsComeBack()
    {
        QStandardItemModel model(5, 2);
        // Every cell of rows 3 and 1, as a view hands over a selection of whole rows.
        const QModelIndexList indexes{model.index(3, 0), model.index(3, 1), model.index(1, 1),
                                      model.index(1, 0)};
        std::unique_ptr<QMimeData> data(RowDrag::mimeData(indexes));
        QVERIFY(data);
        QCOMPARE(data->formats(), QStringList{RowDrag::mimeType});
        // Four indexes over two rows reduce to one entry per row, in ascending order, whatever
        // order the indexes came in.
        QCOMPARE(RowDrag::rows(*data), (RowIndexSet{1, 3}));
        // With nothing selected, no drag data is made at all.
        QVERIFY(!RowDrag::mimeData({}));
    }

    void whatOthersSendIsReadSafely_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<RowIndexSet>("rows");
        QTest::newRow("another format") << u"text/plain"_s << QByteArray("1 2") << RowIndexSet{};
        QTest::newRow("empty") << RowDrag::mimeType << QByteArray() << RowIndexSet{};
        QTest::newRow("words and negative numbers are left out")
            << RowDrag::mimeType << QByteArray("2 x -4 7 99999999999999999999") << RowIndexSet{2, 7};
    }
    void whatOthersSendIsReadSafely()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(RowIndexSet, rows);
        QMimeData data;
        data.setData(format, bytes);
        QCOMPARE(RowDrag::rows(data), rows);
    }
};

QTEST_MAIN(TestRowDrag)
#include "tst_RowDrag.moc"
