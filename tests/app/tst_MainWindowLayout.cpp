/*
 * Checks how the main window divides its room between its two tables, and how the link table's
 * columns divide the link table's width. Each slot builds a fresh Fixture and waits until its
 * window is exposed before resizing it. Fixture adds a resize that runs pending events, so the
 * geometry read next reflects the new size. The smallest size is reached by asking for 1×1 and
 * reading back what the window allowed.
 */
#include "WindowUnderTest.h"
#include "views/EditableTableView.h"
#include "views/LinkListModel.h"

#include <QHeaderView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Fixture : WindowUnderTest
{
    // Resizes the window and lets its layout follow.
    void resize(const QSize& size)
    {
        window.resize(size);
        // Without this pass, widths read straight after the resize could still show the old
        // layout.
        QCoreApplication::processEvents();
    }
};

} // namespace

// Where the main window's room goes: enough for both tables at the smallest size, most of any more to
// the links, whose two columns share it.
class TestMainWindowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void atTheSmallestSizeBothTablesStayUsable()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // A top-level widget is held at its minimum size, so this request lands on the smallest
        // size the window allows.
        f.resize(QSize(1, 1));
        const QSize smallest = f.window.size();
        QVERIFY(smallest.width() <= 800 && smallest.height() <= 600);
        QVERIFY(f.window.orbelTable()->width() >= 140);
        QVERIFY(f.window.linkTable()->width() >= 300);
        QVERIFY(f.window.linkTable()->width() > f.window.orbelTable()->width());
        QVERIFY(f.window.orbelTable()->height() >= 120);
        QVERIFY(f.window.linkTable()->height() >= 120);
    }

    void extraWidthGoesMostlyToTheLinks()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.resize(QSize(800, 500));
        const int orbelsBefore = f.window.orbelTable()->width();
        const int linksBefore = f.window.linkTable()->width();
        // This adds 1000 pixels of width. If the orbels gain 200, the links must gain at least
        // 600.
        f.resize(QSize(1800, 500));
        const int orbelsGained = f.window.orbelTable()->width() - orbelsBefore;
        const int linksGained = f.window.linkTable()->width() - linksBefore;
        QVERIFY(linksGained > 0);
        QVERIFY2(linksGained >= 3 * orbelsGained,
                 qPrintable(u"links gained %1, orbels %2"_s.arg(linksGained).arg(orbelsGained)));
    }

    void titleAndAddressShareTheLinkTablesWidth_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest") << QSize(1, 1);
        QTest::newRow("usual") << QSize(800, 500);
        QTest::newRow("very wide") << QSize(2400, 500);
    }
    // The icon column is a square as high as a row; the title and the address share the rest.
    void titleAndAddressShareTheLinkTablesWidth()
    {
        QFETCH(QSize, size);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.resize(size);
        const QHeaderView* header = f.window.linkTable()->horizontalHeader();
        const int icon = f.window.linkTable()->verticalHeader()->defaultSectionSize();
        QCOMPARE(header->sectionSize(LinkListModel::IconColumn), icon);
        QCOMPARE(header->sectionResizeMode(LinkListModel::IconColumn), QHeaderView::Fixed);
        // This is the viewport's width, so the frame and the row header are not counted.
        const int width = f.window.linkTable()->viewport()->width() - icon;
        // When the viewport is no wider than the icon, nothing is left to share, and only the icon
        // checks apply.
        if (width <= 0)
            return;
        const int title = header->sectionSize(LinkListModel::TitleColumn);
        // For example, a viewport of 621 with a 20-pixel icon leaves 601. The title may then be
        // 300 or 301, and the title and address together must come within 1 of 601.
        QVERIFY2(qAbs(title - width / 2) <= 1, qPrintable(QString::number(title)));
        QVERIFY(qAbs(title + header->sectionSize(LinkListModel::UrlColumn) - width) <= 1);
        QCOMPARE(header->sectionResizeMode(LinkListModel::TitleColumn), QHeaderView::Interactive);
    }
};

QTEST_MAIN(TestMainWindowLayout)
#include "tst_MainWindowLayout.moc"
