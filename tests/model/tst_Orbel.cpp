/*
 * Unit tests for Orbel, a titled list of shared Link pointers that is written as an <Orbel>
 * element around its links' elements and read back from such text. The write rows fix the exact
 * output. The read rows show that the head ends at the first ">" and that each link is read from
 * text ending at a ">". containsIconFilename is checked against a list that includes a link with a
 * null file name.
 */
#include "model/Orbel.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<Link> makeLink(const QString& title, const QString& iconFilename)
{
    auto link = std::make_shared<Link>();
    link->setTitle(title);
    link->setUrl(u"http://"_s + title + u".test/"_s);
    link->setIconFilename(iconFilename);
    return link;
}

} // namespace

class TestOrbel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newOrbel();
    void write_data();
    void write();
    void read_data();
    void read();
    void containsIconFilename_data();
    void containsIconFilename();
};

void TestOrbel::newOrbel()
{
    const Orbel orbel;
    QCOMPARE(orbel.title(), u"orbelName"_s);
    // The links list exists from construction, so tests append to it without creating it first.
    QVERIFY(orbel.links());
    QVERIFY(orbel.links()->isEmpty());

    QString text;
    orbel.appendXml(text);
    QCOMPARE(text, u"<Orbel title=\"orbelName\">\n</Orbel>\n"_s);
    // Cutting the written text just before </Orbel leaves "<Orbel title=\"orbelName\">\n", which
    // must read back as an equal empty Orbel.
    const auto read = Orbel::fromXml(text.left(text.indexOf(u"</Orbel"_s)));
    QVERIFY(read);
    QCOMPARE(read->title(), u"orbelName"_s);
    QVERIFY(read->links()->isEmpty());
}

// Links follow the head in the order they were appended, each on its own line. An empty or blank
// title, here a space and U+3000, is written as orbelName. The title is escaped like a Link's, so
// the lone & stays raw.
void TestOrbel::write_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("links in order")
        << u"News"_s
        << u"<Orbel title=\"News\">\n<Link title=\"a\" iconFilename=\"icon_1.png\" URL=\"http://a.test/\"/>\n"
           u"<Link title=\"b\" iconFilename=\"icon_2.png\" URL=\"http://b.test/\"/>\n</Orbel>\n"_s;
    QTest::newRow("empty title written as orbelName")
        << u""_s
        << u"<Orbel title=\"orbelName\">\n<Link title=\"a\" iconFilename=\"icon_1.png\" "
           u"URL=\"http://a.test/\"/>\n"
           u"<Link title=\"b\" iconFilename=\"icon_2.png\" URL=\"http://b.test/\"/>\n</Orbel>\n"_s;
    QTest::newRow("blank title written as orbelName")
        << u" \u3000"_s
        << u"<Orbel title=\"orbelName\">\n<Link title=\"a\" iconFilename=\"icon_1.png\" "
           u"URL=\"http://a.test/\"/>\n"
           u"<Link title=\"b\" iconFilename=\"icon_2.png\" URL=\"http://b.test/\"/>\n</Orbel>\n"_s;
    QTest::newRow("title escaped")
        << u"<\"A&B\">"_s
        << u"<Orbel title=\"&lt;&quot;A&B&quot;&gt;\">\n<Link title=\"a\" iconFilename=\"icon_1.png\" "
           u"URL=\"http://a.test/\"/>\n<Link title=\"b\" iconFilename=\"icon_2.png\" "
           u"URL=\"http://b.test/\"/>\n"
           u"</Orbel>\n"_s;
}

void TestOrbel::write()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    Orbel orbel;
    orbel.setTitle(title);
    orbel.links()->append(makeLink(u"a"_s, u"icon_1.png"_s));
    orbel.links()->append(makeLink(u"b"_s, u"icon_2.png"_s));
    QString text;
    orbel.appendXml(text);
    QCOMPARE(text, expected);
}

// The head runs from <Orbel to the first ">", so a ">" inside the title cuts it to "A". Each link
// is read from the text up to a ">", so a ">" in a link title ruins that link and a last link with
// no ">" is not read.
void TestOrbel::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("linkTitles");
    const QString a = u"<Link title=\"a\" iconFilename=\"1.png\" URL=\"http://a.test/\"/>\n"_s;
    const QString b = u"<Link title=\"b\" iconFilename=\"2.png\" URL=\"http://b.test/\"/>\n"_s;
    QTest::newRow("as written") << u"<Orbel title=\"News\">\n"_s + a + b << true << u"News"_s
                                << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("any case") << u"<ORBEL TITLE=\"News\">\n<link TITLE=\"a\" iconfilename=\"1\" Url=\"u\"/>"_s
                              << true << u"News"_s << QStringList{u"a"_s};
    // The Orbel needs a nonempty title inside its head, and without one nothing is returned. An
    // unreadable link, by contrast, is skipped while the rest are kept.
    QTest::newRow("empty title drops the orbel")
        << u"<Orbel title=\"\">\n"_s + a << false << QString() << QStringList();
    QTest::newRow("no title attribute")
        << u"<Orbel name=\"News\">\n"_s + a << false << QString() << QStringList();
    QTest::newRow("title only after the head") << u"<Orbel>\n"_s + a << false << QString() << QStringList();
    QTest::newRow("no > after <Orbel") << u"<Orbel title=\"News\""_s << false << QString() << QStringList();
    QTest::newRow("no <Orbel") << u"title=\"News\">\n"_s + a << false << QString() << QStringList();
    QTest::newRow("> in the title ends the head")
        << u"<Orbel title=\"A>B\">\n"_s + a << true << u"A"_s << QStringList{u"a"_s};
    QTest::newRow("> in a link title drops that link")
        << u"<Orbel title=\"N\">\n<Link title=\"x>y\" iconFilename=\"1\" URL=\"u\"/>\n"_s + b << true
        << u"N"_s << QStringList{u"b"_s};
    QTest::newRow("unreadable link skipped")
        << u"<Orbel title=\"N\">\n<Link title=\"\" iconFilename=\"1\" URL=\"u\"/>\n"_s + a << true << u"N"_s
        << QStringList{u"a"_s};
    QTest::newRow("last link without >") << u"<Orbel title=\"N\">\n"_s + a +
                                                u"<Link title=\"c\" URL=\"u\" "
                                                u"iconFilename=\"3\""_s
                                         << true << u"N"_s << QStringList{u"a"_s};
    // Entities in the Orbel title are decoded as they are in a Link's.
    QTest::newRow("entities in the title") << u"<Orbel title=\"&lt;News&gt; &quot;1&quot;\">\n"_s + a << true
                                           << u"<News> \"1\""_s << QStringList{u"a"_s};
}

void TestOrbel::read()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(QStringList, linkTitles);
    const auto orbel = Orbel::fromXml(text);
    QCOMPARE(bool(orbel), read);
    if (!orbel)
        return;
    QTEST(orbel->title(), "title");
    QStringList titles;
    // Only the link titles are compared here; the link fields themselves are covered by the Link
    // tests.
    for (const auto& link : *orbel->links())
        titles.append(link->title());
    QCOMPARE(titles, linkTitles);
}

void TestOrbel::containsIconFilename_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("contains");
    // Matching is exact and case-sensitive. A null or empty name is never found, even though the
    // third link's file name is null.
    QTest::newRow("second link's name") << u"icon_3.png"_s << true;
    QTest::newRow("other letter case") << u"Icon_1.png"_s << false;
    QTest::newRow("unused name") << u"icon_2.png"_s << false;
    QTest::newRow("absent name") << QString() << false;
    QTest::newRow("empty name") << u""_s << false;
}

void TestOrbel::containsIconFilename()
{
    QFETCH(QString, name);
    QFETCH(bool, contains);
    Orbel orbel;
    // An Orbel with no links contains no name, whatever is asked.
    QVERIFY(!orbel.containsIconFilename(name));
    orbel.links()->append(makeLink(u"a"_s, u"icon_1.png"_s));
    orbel.links()->append(makeLink(u"b"_s, u"icon_3.png"_s));
    orbel.links()->append(makeLink(u"c"_s, QString()));
    QCOMPARE(orbel.containsIconFilename(name), contains);
}

QTEST_GUILESS_MAIN(TestOrbel)
#include "tst_Orbel.moc"
