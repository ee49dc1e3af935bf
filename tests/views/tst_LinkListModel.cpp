/*
 * Tests the item model that shows one orbel's links as rows with icon, title and address columns,
 * and writes every change through a PageDocument. Each test builds a Fixture: it appends a fresh
 * orbel to the document's profile and hands it to the model, while QAbstractItemModelTester checks
 * every signal the model sends. The tests cover drag data, adding and removing links, showing and
 * editing cells, the icon column, the mark on addresses the saved page will not open, and
 * switching to another orbel. They read results both from the model and straight from the orbel's
 * list, so a change that reached only one of them fails.
 */
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "views/LinkListModel.h"
#include "views/LinkMimeData.h"
#include "views/RowDrag.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QMimeData>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

// Lets RowIndexSet be a QTest data column and travel through QVariant, which QFETCH of the remove
// rows needs.
Q_DECLARE_METATYPE(RowIndexSet)

namespace {

// The links are titled L0, L1, … in list order, so a list after an edit can be checked by its
// titles alone; their addresses are left as Link sets them.
std::shared_ptr<Orbel> makeOrbel(int linkCount)
{
    auto orbel = std::make_shared<Orbel>();
    for (int n = 0; n < linkCount; ++n) {
        auto link = std::make_shared<Link>();
        link->setTitle(u"L"_s + QString::number(n));
        orbel->links()->append(link);
    }
    return orbel;
}

// Keeps list order, so a wrong order or a lost link shows as a readable QStringList difference.
QStringList titlesOf(const LinkList& links)
{
    QStringList titles;
    for (const auto& link : links)
        titles.append(link->title());
    return titles;
}

// A tiny solid image: any pixel read back must be red, and its cacheKey tells whether a link holds
// this very image.
QImage redImage()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

// rowsInserted and rowsRemoved carry (parent, first, last); each emission becomes "first-last" in
// the order it was sent, e.g. two separate removals of rows 2 and 0 give "2-2", "0-0".
QStringList rangesOf(const QSignalSpy& spy)
{
    QStringList ranges;
    for (const QList<QVariant>& signal : spy)
        ranges.append(u"%1-%2"_s.arg(signal.at(1).toInt()).arg(signal.at(2).toInt()));
    return ranges;
}

// A document whose unchanged page holds one orbel with linkCount links, that orbel shown by a model
// that Qt's model tester watches.
struct Fixture
{
    explicit Fixture(int linkCount) : orbel(makeOrbel(linkCount))
    {
        // The orbel goes into the document's profile before the model sees it, so the model shows
        // an orbel the document owns.
        document.profile()->orbels()->append(orbel);
        model.setOrbel(orbel);
    }

    // Reads the orbel's list directly rather than through the model, so tests see what was
    // actually stored.
    LinkList& links() { return *orbel->links(); }

    std::shared_ptr<Orbel> orbel;
    // Declared before the model, which is constructed from it, so it is built first and destroyed
    // last.
    PageDocument document;
    LinkListModel model{document};
    // With QtTest reporting, any model rule the tester finds broken fails the running test at that
    // point.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class TestLinkListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows dragged carry the rows for the window's own tables, the links whole for another Rizava, and
    // their addresses and titles for any other program.
    void draggedRowsCarryTheirLinks()
    {
        Fixture f(3);
        for (int n = 0; n < 3; ++n)
            f.links().at(n)->setUrl(u"https://l%1.example/"_s.arg(n));
        f.links().at(2)->setIcon(redImage());
        // Cells are given out of row order and row 2 appears twice; the drag must still carry each
        // row once, ascending, as {0, 2}.
        const std::unique_ptr<QMimeData> data(f.model.mimeData(
            {f.model.index(2, LinkListModel::UrlColumn), f.model.index(0, LinkListModel::TitleColumn),
             f.model.index(2, LinkListModel::TitleColumn)}));
        QVERIFY(data);
        // One drag must offer every format the model names, so any drop target finds its own.
        for (const QString& type : f.model.mimeTypes())
            QVERIFY2(data->hasFormat(type), qPrintable(type));
        QCOMPARE(RowDrag::rows(*data), (RowIndexSet{0, 2}));
        QCOMPARE(data->text(), u"https://l0.example/\nhttps://l2.example/"_s);
        QCOMPARE(data->urls(), (QList<QUrl>{QUrl(u"https://l0.example/"_s), QUrl(u"https://l2.example/"_s)}));
        QVERIFY(data->html().contains(u"<a href=\"https://l2.example/\">L2</a>"_s));
        const LinkList copied = LinkMimeData::content(*data).links;
        QCOMPARE(titlesOf(copied), (QStringList{u"L0"_s, u"L2"_s}));
        // The second copied link is L2, and its red icon comes through the private format with it.
        QCOMPARE(copied.at(1)->icon().pixelColor(1, 1), QColor(Qt::red));
        // With no cells there is nothing to drag, so no mime data is made at all.
        QVERIFY(!f.model.mimeData({}));
    }

    // After setOrbel(nullptr) the model has no rows, so adding and removing do nothing; the old
    // orbel's list keeps its one link and the document stays unmodified.
    void withoutOrbelNothingIsAdded()
    {
        Fixture f(1);
        f.model.setOrbel(nullptr);
        QCOMPARE(f.model.rowCount(), 0);
        f.model.addLink(u"T"_s, u"http://t.example/"_s, redImage(), u"icon_2.png"_s);
        QVERIFY(f.model.removeLinks({0}).isEmpty());
        QCOMPARE(f.model.rowCount(), 0);
        QCOMPARE(f.links().size(), 1);
        QVERIFY(!f.document.isModified());
    }

    // Empty title and address and a null image all fall back to the defaults: "linkName", the
    // placeholder address and the shared default icon (same cacheKey); only the icon file name is
    // taken as given.
    void addWithIconFilenameKeepsTheDefaults()
    {
        Fixture f(0);
        f.model.addLink({}, {}, {}, u"icon_7.png"_s);
        QCOMPARE(f.links().size(), 1);
        const auto& link = f.links().at(0);
        QCOMPARE(link->title(), u"linkName"_s);
        QCOMPARE(link->url(), Link::placeholderUrl);
        QCOMPARE(link->icon().cacheKey(), Link::defaultIcon().cacheKey());
        QCOMPARE(link->iconFilename(), u"icon_7.png"_s);
        QVERIFY(f.document.isModified());
    }

    // Each row gives the parts passed to addLink and the title and address the new link must hold;
    // an empty or null title becomes "linkName", a null address the placeholder.
    void addFromParts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("withIcon");
        QTest::addColumn<QString>("iconFilename");
        QTest::addColumn<QString>("expectedTitle");
        QTest::addColumn<QString>("expectedUrl");
        const QString url = u"http://news.example/"_s;
        QTest::newRow("everything given") << u"News"_s << url << true << u"icon_2.png"_s << u"News"_s << url;
        QTest::newRow("empty title, no icon")
            << u""_s << url << false << u"icon_3.png"_s << u"linkName"_s << url;
        QTest::newRow("null title and url")
            << QString() << QString() << false << u"icon_4.png"_s << u"linkName"_s << Link::placeholderUrl;
        QTest::newRow("null icon file name") << u"News"_s << url << true << QString() << u"News"_s << url;
        // As a drop or a paste brings them.
        QTest::newRow("control characters") << u"Ne\0ws\u0007\n"_s << u"http://news.example/\r\n"_s << false
                                            << u"icon_5.png"_s << u"News"_s << url;
    }

    void addFromParts()
    {
        QFETCH(QString, title);
        QFETCH(QString, url);
        QFETCH(bool, withIcon);
        QFETCH(QString, iconFilename);
        QFETCH(QString, expectedTitle);
        QFETCH(QString, expectedUrl);
        Fixture f(1);
        QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
        const QImage icon = withIcon ? redImage() : QImage();
        f.model.addLink(title, url, icon, iconFilename);
        // With one link already there, the new one is appended as row 1, announced by a single
        // rowsInserted "1-1".
        QCOMPARE(rangesOf(inserted), QStringList{u"1-1"_s});
        QCOMPARE(f.links().size(), 2);
        const auto& link = f.links().at(1);
        QCOMPARE(link->title(), expectedTitle);
        QCOMPARE(link->url(), expectedUrl);
        // A given icon is stored as that same image, not a copy with a new cacheKey; without one
        // the link shares the default icon.
        QCOMPARE(link->icon().cacheKey(), withIcon ? icon.cacheKey() : Link::defaultIcon().cacheKey());
        QCOMPARE(link->iconFilename(), iconFilename);
        // QString compares null equal to empty, so null-ness is checked apart: a null file name
        // must stay null.
        QCOMPARE(link->iconFilename().isNull(), iconFilename.isNull());
        QCOMPARE(f.model.data(f.model.index(1, LinkListModel::TitleColumn)).toString(), expectedTitle);
    }

    void remove_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<RowIndexSet>("rows");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("removedRanges");
        // Rows leave from the highest down, one signal per run: {0, 2} sends "2-2" then "0-0",
        // while the run 1–3 sends one "1-3".
        QTest::newRow("rows 0 and 2 of four")
            << 4 << RowIndexSet{0, 2} << QStringList{u"L1"_s, u"L3"_s} << QStringList{u"2-2"_s, u"0-0"_s};
        QTest::newRow("last") << 3 << RowIndexSet{2} << QStringList{u"L0"_s, u"L1"_s}
                              << QStringList{u"2-2"_s};
        QTest::newRow("a run of three")
            << 5 << RowIndexSet{1, 2, 3} << QStringList{u"L0"_s, u"L4"_s} << QStringList{u"1-3"_s};
        QTest::newRow("nothing selected")
            << 2 << RowIndexSet{} << QStringList{u"L0"_s, u"L1"_s} << QStringList{};
        // -1 and 5 lie outside a two-row list and are skipped; only row 0 goes.
        QTest::newRow("row outside the list is ignored")
            << 2 << RowIndexSet{-1, 0, 5} << QStringList{u"L1"_s} << QStringList{u"0-0"_s};
    }

    void remove()
    {
        QFETCH(int, count);
        QFETCH(RowIndexSet, rows);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, removedRanges);
        Fixture f(count);
        // A copy of the list as it was, so the taken links can be checked to be the original
        // objects and their count plus the remaining count to equal the old size.
        const LinkList before = f.links();
        QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
        const LinkList taken = f.model.removeLinks(rows);
        QCOMPARE(titlesOf(f.links()), expected);
        QCOMPARE(rangesOf(removed), removedRanges);
        QCOMPARE(taken.size() + f.links().size(), before.size());
        for (const auto& link : taken)
            QVERIFY(before.contains(link));
        // The document is marked modified exactly when at least one row was removed.
        QCOMPARE(f.document.isModified(), !removedRanges.isEmpty());
    }

    void cells_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("titleAfterEdit");
        QTest::addColumn<QString>("urlAfterEdit");
        // The same edit typed into one column must change only that column's field; the other
        // keeps its value.
        QTest::newRow("Title") << int(LinkListModel::TitleColumn) << u"L0"_s << u"Title"_s << u"typed"_s
                               << u"http://l.example/"_s;
        QTest::newRow("URL") << int(LinkListModel::UrlColumn) << u"http://l.example/"_s << u"Web Address"_s
                             << u"L0"_s << u"typed"_s;
    }

    void cells()
    {
        QFETCH(int, column);
        QFETCH(QString, shown);
        QFETCH(QString, header);
        QFETCH(QString, titleAfterEdit);
        QFETCH(QString, urlAfterEdit);
        Fixture f(1);
        f.links().at(0)->setUrl(u"http://l.example/"_s);
        const QModelIndex cell = f.model.index(0, column);
        QCOMPARE(f.model.data(cell).toString(), shown);
        QCOMPARE(f.model.headerData(column, Qt::Horizontal).toString(), header);
        QSignalSpy edited(&f.document, &PageDocument::edited);
        // Committed as it was, the cell is no edit.
        QVERIFY(f.model.setData(cell, shown));
        QCOMPARE(edited.count(), 0);
        // Control characters typed or pasted into a cell do not reach the link.
        QVERIFY(f.model.setData(cell, u"ty\0p\u001b\red\n"_s));
        QCOMPARE(f.links().at(0)->title(), titleAfterEdit);
        QCOMPARE(f.links().at(0)->url(), urlAfterEdit);
        QCOMPARE(edited.count(), 1);
        QVERIFY(f.document.isModified());
    }

    // The first column shows each link's own picture, the default one included, at the size the view
    // asks for; it cannot be edited, and a new icon given through the document shows at once.
    void iconColumnShowsTheLinksIcon()
    {
        Fixture f(2);
        // A 64×64 picture shown at 16×16 must still be red at its centre, so the view's size is
        // honoured by scaling, not by cropping to a corner.
        QImage red(64, 64, QImage::Format_ARGB32);
        red.fill(Qt::red);
        f.links().at(1)->setIcon(red);
        const QModelIndex ownIcon = f.model.index(1, LinkListModel::IconColumn);
        const auto iconAt = [&](int row) {
            return f.model.data(f.model.index(row, LinkListModel::IconColumn), Qt::DecorationRole)
                .value<QIcon>();
        };
        QCOMPARE(iconAt(1).pixmap(QSize(16, 16)).toImage().pixelColor(8, 8), QColor(Qt::red));
        const QImage shownDefault = iconAt(0).pixmap(QSize(24, 24)).toImage();
        // The default icon is compared by rendering both through QIcon at 24×24, since the shown
        // icon is a new QIcon each time.
        const QImage expectedDefault =
            QIcon(QPixmap::fromImage(Link::defaultIcon())).pixmap(QSize(24, 24)).toImage();
        QCOMPARE(shownDefault, expectedDefault);
        // The icon column has no text, cannot be edited, rejects setData and leaves the document
        // unmodified.
        QVERIFY(f.model.data(ownIcon, Qt::DisplayRole).isNull());
        QVERIFY(!f.model.flags(ownIcon).testFlag(Qt::ItemIsEditable));
        QVERIFY(!f.model.setData(ownIcon, u"text"_s));
        QVERIFY(!f.document.isModified());

        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        QImage blue(64, 64, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        // After the document swaps row 0's icon and is marked modified, the model sends one
        // dataChanged spanning the icon column from row 0 to row 1, here every row.
        f.document.replaceLinkIcon(*f.links().at(0), blue);
        f.document.markModified();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), f.model.index(0, LinkListModel::IconColumn));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), f.model.index(1, LinkListModel::IconColumn));
        QCOMPARE(iconAt(0).pixmap(QSize(16, 16)).toImage().pixelColor(8, 8), QColor(Qt::blue));
    }

    // An address the saved page shows as plain text is marked and says why; one it opens is not.
    void addressThePageDoesNotOpenIsMarked_data()
    {
        // Marked means the saved page would show the address as plain text: words, a single word
        // and a javascript address are marked; a bare host name, a bare IPv4 address, http(s) and
        // mailto are not.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("marked");
        QTest::newRow("words") << u"my bank"_s << true;
        QTest::newRow("one word") << u"notes"_s << true;
        QTest::newRow("script") << u"javascript:alert(1)"_s << true;
        QTest::newRow("host name without a scheme") << u"www.example.org"_s << false;
        QTest::newRow("IPv4 address without a scheme") << u"192.168.1.1/admin"_s << false;
        QTest::newRow("web address") << u"https://example.org/"_s << false;
        QTest::newRow("mail address") << u"mailto:me@example.org"_s << false;
    }
    void addressThePageDoesNotOpenIsMarked()
    {
        QFETCH(QString, address);
        QFETCH(bool, marked);
        Fixture f(1);
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        const QModelIndex cell = f.model.index(0, LinkListModel::UrlColumn);
        QVERIFY(f.model.setData(cell, address));
        // The address cell tells its views that its mark and tooltip may have changed too.
        const auto addressChange =
            std::find_if(changed.cbegin(), changed.cend(),
                         [&](const QList<QVariant>& signal) { return signal.at(0).toModelIndex() == cell; });
        QVERIFY(addressChange != changed.cend());
        const QList<int> roles = addressChange->at(2).value<QList<int>>();
        QVERIFY(roles.contains(Qt::DecorationRole) && roles.contains(Qt::ToolTipRole));
        // A mark is a non-null decoration icon, and its tooltip says "plain text"; an unmarked
        // address has neither.
        QCOMPARE(!f.model.data(cell, Qt::DecorationRole).value<QIcon>().isNull(), marked);
        const QString tip = f.model.data(cell, Qt::ToolTipRole).toString();
        QCOMPARE(tip.contains(u"plain text"_s), marked);
        // The title beside it is never marked.
        QVERIFY(f.model.data(f.model.index(0, LinkListModel::TitleColumn), Qt::DecorationRole).isNull());
    }

    // Setting the orbel already shown changes nothing; another one resets the model once, after
    // which rows and link() come from the new orbel and a row past its end gives a null link.
    void anotherOrbelResetsTheModelAndTheSameOneDoesNot()
    {
        Fixture f(2);
        QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
        f.model.setOrbel(f.orbel);
        QCOMPARE(resets.count(), 0);
        const auto other = makeOrbel(3);
        f.model.setOrbel(other);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(f.model.rowCount(), 3);
        QCOMPARE(f.model.link(2), other->links()->at(2));
        QVERIFY(!f.model.link(3));
    }
};

QTEST_MAIN(TestLinkListModel)
#include "tst_LinkListModel.moc"
