/*
 * Tests LinkTableDataSource, which shows a shared LinkList as table cells addressed by column name
 * and row, adds links with defaults, removes rows by index set and writes edited cells back into
 * the links. Each test makes a list with makeLinks, hands it to setLinks and then checks that list
 * directly, since the source changes the shared list in place. Until a list is set, every
 * operation leaves the source empty and without a list.
 */
#include "views/LinkTableDataSource.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets RowIndexSet be a QTest data column for the remove rows.
Q_DECLARE_METATYPE(RowIndexSet)

namespace {

// A shared list whose links are titled L0, L1, … in order, so results can be checked by their
// titles.
std::shared_ptr<LinkList> makeLinks(int count)
{
    auto links = std::make_shared<LinkList>();
    for (int n = 0; n < count; ++n) {
        auto link = std::make_shared<Link>();
        link->setTitle(u"L"_s + QString::number(n));
        links->append(link);
    }
    return links;
}

QStringList titlesOf(const LinkList& links)
{
    QStringList titles;
    for (const auto& link : links)
        titles.append(link->title());
    return titles;
}

// A tiny red image whose cacheKey tells whether a link holds this very image.
QImage redImage()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

class TestLinkTableDataSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutListNothingIsAdded()
    {
        LinkTableDataSource source;
        QCOMPARE(source.rowCount(), 0);
        // Without a list, both addLink forms and removeLinks do nothing; no list is created for
        // them.
        source.addLink(u"icon_1.png"_s);
        source.addLink(u"T"_s, u"http://t.example/"_s, redImage(), u"icon_2.png"_s);
        source.removeLinks({0});
        QVERIFY(!source.links());
        QCOMPARE(source.rowCount(), 0);
    }

    void addWithIconFilenameKeepsTheDefaults()
    {
        LinkTableDataSource source;
        const auto links = makeLinks(0);
        source.setLinks(links);
        // The one-argument addLink takes only the icon file name; title, address and icon get the
        // defaults.
        source.addLink(u"icon_7.png"_s);
        QCOMPARE(links->size(), 1);
        const auto& link = links->at(0);
        QCOMPARE(link->title(), u"linkName"_s);
        QCOMPARE(link->url(), Link::placeholderUrl);
        QCOMPARE(link->icon().cacheKey(), Link::defaultIcon().cacheKey());
        QCOMPARE(link->iconFilename(), u"icon_7.png"_s);
    }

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
        LinkTableDataSource source;
        const auto links = makeLinks(1);
        source.setLinks(links);
        const QImage icon = withIcon ? redImage() : QImage();
        // The new link is appended after the existing L0, as links->at(1).
        source.addLink(title, url, icon, iconFilename);
        QCOMPARE(links->size(), 2);
        const auto& link = links->at(1);
        QCOMPARE(link->title(), expectedTitle);
        QCOMPARE(link->url(), expectedUrl);
        QCOMPARE(link->icon().cacheKey(), withIcon ? icon.cacheKey() : Link::defaultIcon().cacheKey());
        QCOMPARE(link->iconFilename(), iconFilename);
        // QString compares null equal to empty, so a null file name is checked to stay null.
        QCOMPARE(link->iconFilename().isNull(), iconFilename.isNull());
    }

    void remove_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<RowIndexSet>("rows");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("rows 0 and 2 of four") << 4 << RowIndexSet{0, 2} << QStringList{u"L1"_s, u"L3"_s};
        QTest::newRow("last") << 3 << RowIndexSet{2} << QStringList{u"L0"_s, u"L1"_s};
        QTest::newRow("nothing selected") << 2 << RowIndexSet{} << QStringList{u"L0"_s, u"L1"_s};
        // -1 and 5 lie outside the two-row list and are skipped; only row 0 goes.
        QTest::newRow("row outside the list is ignored")
            << 2 << RowIndexSet{-1, 0, 5} << QStringList{u"L1"_s};
    }

    void remove()
    {
        QFETCH(int, count);
        QFETCH(RowIndexSet, rows);
        QFETCH(QStringList, expected);
        LinkTableDataSource source;
        const auto links = makeLinks(count);
        source.setLinks(links);
        source.removeLinks(rows);
        QCOMPARE(titlesOf(*links), expected);
    }

    void cells_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("titleAfterEdit");
        QTest::addColumn<QString>("urlAfterEdit");
        // Columns are named by strings: "Title" and "URL" read and write those fields, while any
        // other name such as "Icon" reads as "Unknown column" and leaves the link unchanged when
        // written.
        QTest::newRow("Title") << u"Title"_s << u"L0"_s << u"typed"_s << u"http://l.example/"_s;
        QTest::newRow("URL") << u"URL"_s << u"http://l.example/"_s << u"L0"_s << u"typed"_s;
        QTest::newRow("unknown") << u"Icon"_s << u"Unknown column"_s << u"L0"_s << u"http://l.example/"_s;
    }

    void cells()
    {
        QFETCH(QString, column);
        QFETCH(QString, shown);
        QFETCH(QString, titleAfterEdit);
        QFETCH(QString, urlAfterEdit);
        LinkTableDataSource source;
        const auto links = makeLinks(1);
        links->at(0)->setUrl(u"http://l.example/"_s);
        source.setLinks(links);
        // value takes the column name first, then the row; setValue takes the new value, then
        // column and row.
        QCOMPARE(source.value(column, 0).toString(), shown);
        // Control characters typed or pasted into a cell do not reach the link.
        source.setValue(u"ty\0p\u001b\red\n"_s, column, 0);
        QCOMPARE(links->at(0)->title(), titleAfterEdit);
        QCOMPARE(links->at(0)->url(), urlAfterEdit);
    }
};

QTEST_MAIN(TestLinkTableDataSource)
#include "tst_LinkTableDataSource.moc"
