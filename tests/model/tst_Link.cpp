/*
 * Unit tests for Link, a record of title, URL, icon file name and icon image, run as Qt Test
 * data-driven slots. The write and read tables fix the exact one-line element appendXml adds and
 * what fromXml accepts or refuses. writtenValuesReadBack joins the two by feeding written text
 * back to the reader. The icon tests work in temporary folders and check that saveIconToPath and
 * loadIconFromPath refuse names and files that lead outside the given folder, keeping the shared
 * default image in that case. Each test builds its own Link, so no state passes between them.
 */
#include "PageFolderFixture.h"
#include "model/Link.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A slot with a _data twin runs once for each row added there, and QFETCH reads that row's columns
// by name.
class TestLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newLink();
    void defaultIconIsOneSharedImage();
    void linkWithLinkSharesValues();
    void write_data();
    void write();
    void read_data();
    void read();
    void writtenValuesReadBack_data();
    void writtenValuesReadBack();
    void saveAndLoadIcon();
    void loadKeepsDefaultWithoutUsableFile_data();
    void loadKeepsDefaultWithoutUsableFile();
    void unsafeIconFilenameWritesNothing_data();
    void unsafeIconFilenameWritesNothing();
    void failedIconWriteIsReported();
};

// A new Link holds defaults rather than empty values: the literal title, the shared placeholder
// URL, a null (not merely empty) icon file name and the default image.
void TestLink::newLink()
{
    const Link link;
    QCOMPARE(link.title(), u"linkName"_s);
    QCOMPARE(link.url(), Link::placeholderUrl);
    // This checks the placeholder's form as well as its identity, so a changed constant that is no
    // longer an http address fails here.
    QVERIFY(link.url().startsWith(u"http://"_s));
    QVERIFY(link.iconFilename().isNull());
    QVERIFY(!link.icon().isNull());
    QVERIFY(link.hasDefaultIcon());
}

void TestLink::defaultIconIsOneSharedImage()
{
    // QImage copies have equal cacheKey values only while they share one data block, so these
    // checks show that defaultIcon returns one image on every call and that a new Link holds that
    // same image.
    const QImage first = Link::defaultIcon();
    QVERIFY(!first.isNull());
    QCOMPARE(Link::defaultIcon().cacheKey(), first.cacheKey());
    QCOMPARE(Link().icon().cacheKey(), first.cacheKey());

    Link link;
    // Any image set through setIcon, here an 80 by 80 red square from the fixture, makes
    // hasDefaultIcon false.
    link.setIcon(PageFolderFixture::solidImage(80, qRgb(255, 0, 0)));
    QVERIFY(!link.hasDefaultIcon());
}

void TestLink::linkWithLinkSharesValues()
{
    Link original;
    original.setTitle(u"Home"_s);
    original.setUrl(u"http://home.test/"_s);
    original.setIcon(PageFolderFixture::solidImage(80, qRgb(0, 0, 255)));
    // copyOf returns a pointer to a separate Link that carries the title, the URL and the same
    // image data (equal cacheKey), while its icon file name is null.
    const auto copy = Link::copyOf(original);
    QCOMPARE(copy->title(), original.title());
    QCOMPARE(copy->url(), original.url());
    QCOMPARE(copy->icon().cacheKey(), original.icon().cacheKey());
    QVERIFY(copy->iconFilename().isNull());

    // Renaming the copy leaves the original's title alone, so the copy is its own object and not a
    // second pointer to the first.
    copy->setTitle(u"Other"_s);
    QCOMPARE(original.title(), u"Home"_s);
}

// Each row gives the three setter inputs and the exact text appendXml must add: the attributes
// title, iconFilename and URL in that order, closed by "/>" and a line feed. Null, empty and
// all-blank values are each written as linkName, default.png and the placeholder URL.
void TestLink::write_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("iconFilename");
    QTest::addColumn<QString>("element");
    const QString placeholder = Link::placeholderUrl;
    QTest::newRow("new link") << u"linkName"_s << placeholder << QString()
                              << u"<Link title=\"linkName\" iconFilename=\"default.png\" URL=\""_s +
                                     placeholder + u"\"/>\n"_s;
    QTest::newRow("absent values") << QString() << QString() << QString()
                                   << u"<Link title=\"linkName\" iconFilename=\"default.png\" URL=\""_s +
                                          placeholder + u"\"/>\n"_s;
    // Blank here covers a space, a tab, a line feed and U+2028, so the blank test reaches beyond
    // ASCII spaces.
    QTest::newRow("blank values get the absent defaults")
        << u" "_s << u"\n\u2028"_s << u"\t"_s
        << u"<Link title=\"linkName\" iconFilename=\"default.png\" URL=\""_s + placeholder + u"\"/>\n"_s;
    QTest::newRow("empty values get the absent defaults")
        << u""_s << u""_s << u""_s
        << u"<Link title=\"linkName\" iconFilename=\"default.png\" URL=\""_s + placeholder + u"\"/>\n"_s;
    QTest::newRow("values verbatim, blanks kept")
        << u" Home & Garden "_s << u"http://a.test/?x=1&y=2"_s << u"icon_1.png"_s
        << u"<Link title=\" Home & Garden \" iconFilename=\"icon_1.png\" URL=\"http://a.test/?x=1&y=2\"/>\n"_s;
    // Quotes and angle brackets become entities, while the last row shows that a lone ampersand is
    // written raw.
    QTest::newRow("quote and angle brackets escaped")
        << u"say \"hi\" <b>"_s << u"http://a.test/<x>"_s << u"a\"b.png"_s
        << u"<Link title=\"say &quot;hi&quot; &lt;b&gt;\" iconFilename=\"a&quot;b.png\" "
           u"URL=\"http://a.test/&lt;x&gt;\"/>\n"_s;
    // An ampersand that begins text of entity form is written as &amp;, so the reader gives back
    // the literal "&lt;b&gt;" and not "<b>".
    QTest::newRow("entity text keeps its ampersand")
        << u"HTML &lt;b&gt; tips"_s << u"http://a.test/?a=1&amp;b=2"_s << u"x &#61; y.png"_s
        << u"<Link title=\"HTML &amp;lt;b&amp;gt; tips\" iconFilename=\"x &amp;#61; y.png\" "
           u"URL=\"http://a.test/?a=1&amp;amp;b=2\"/>\n"_s;
    QTest::newRow("a lone ampersand stays")
        << u"A & B"_s << u"http://a.test/?a=1&b=2"_s << u"i.png"_s
        << u"<Link title=\"A & B\" iconFilename=\"i.png\" URL=\"http://a.test/?a=1&b=2\"/>\n"_s;
}

void TestLink::write()
{
    QFETCH(QString, title);
    QFETCH(QString, url);
    QFETCH(QString, iconFilename);
    QFETCH(QString, element);
    Link link;
    link.setTitle(title);
    link.setUrl(url);
    link.setIconFilename(iconFilename);
    // appendXml only adds to the buffer, so the text already there must survive in front of the
    // element.
    QString text = u"before\n"_s;
    link.appendXml(text);
    QCOMPARE(text, u"before\n"_s + element);
}

// Each row's text ends in the "/" that is left when a written element is cut before its ">".
// Attribute names match in any letter case and any order, but each name must be followed directly
// by '="'. The read column says whether a Link comes back.
void TestLink::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("iconFilename");
    QTest::newRow("as written")
        << u"<Link title=\"Home\" iconFilename=\"icon_1.png\" URL=\"http://a.test/\"/"_s << true << u"Home"_s
        << u"http://a.test/"_s << u"icon_1.png"_s;
    QTest::newRow("any case, any order")
        << u"<LINK url=\"http://b.test/\" ICONFILENAME=\"i.png\" Title=\"B\"/"_s << true << u"B"_s
        << u"http://b.test/"_s << u"i.png"_s;
    // Leading whitespace, line feeds included, is dropped and trailing whitespace kept. For
    // example, "\n  Home  " reads as "Home  ".
    QTest::newRow("leading blanks dropped, trailing kept")
        << u"<Link title=\"\n  Home  \" iconFilename=\" i.png\" URL=\"\thttp://a.test/ \"/"_s << true
        << u"Home  "_s << u"http://a.test/ "_s << u"i.png"_s;
    // The reader knows no quote escape: a raw quote ends the value, so the title "say \"hi\""
    // reads as "say ".
    QTest::newRow("raw quote in title cuts it")
        << u"<Link title=\"say \"hi\"\" iconFilename=\"i.png\" URL=\"http://a.test/\"/"_s << true << u"say "_s
        << u"http://a.test/"_s << u"i.png"_s;
    // Names are found by searching the text. With the title "Go to url=", the search for url="
    // lands inside the title, so the URL read runs up to the next quote and, after its leading
    // space is dropped, comes out as "iconFilename=".
    QTest::newRow("title ending in url= misleads the URL")
        << u"<Link title=\"Go to url=\" iconFilename=\"i.png\" URL=\"http://a.test/\"/"_s << true
        << u"Go to url="_s << u"iconFilename="_s << u"i.png"_s;
    // Lower-case &quot;, &lt;, &gt; and &amp; are decoded, and &QUOT; in capitals is left as it
    // stands.
    QTest::newRow("entities turned back")
        << u"<Link title=\"&quot;a&quot; &lt;b&gt; &amp; &QUOT;\" iconFilename=\"x&gt;.png\" URL=\"h&lt;\"/"_s
        << true << u"\"a\" <b> & &QUOT;"_s << u"h<"_s << u"x>.png"_s;
    // Decoding is a single left-to-right pass. "&amp;quot;" yields "&quot;" and is not decoded
    // again, and the bare "&" before "&lt;" stays, which gives "&quot;&<;".
    QTest::newRow("entities in one pass")
        << u"<Link title=\"&amp;quot;&&lt;;\" iconFilename=\"i\" URL=\"u\"/"_s << true << u"&quot;&<;"_s
        << u"u"_s << u"i"_s;
    QTest::newRow("other attributes ignored")
        << u"<Link id=\"7\" title=\"T\" iconFilename=\"i\" lang=\"en\" URL=\"u\"/"_s << true << u"T"_s
        << u"u"_s << u"i"_s;
    QTest::newRow("no <Link") << u"title=\"T\" iconFilename=\"i\" URL=\"u\""_s << false << QString()
                              << QString() << QString();
    // Attributes are looked for only after <Link, so a title written before it is not found.
    QTest::newRow("title before <Link") << u"title=\"T\" <Link iconFilename=\"i\" URL=\"u\""_s << false
                                        << QString() << QString() << QString();
    QTest::newRow("empty title") << u"<Link title=\"\" iconFilename=\"i\" URL=\"u\"/"_s << false << QString()
                                 << QString() << QString();
    // A URL made only of blanks, here including U+2029, counts as missing, and the whole read
    // fails.
    QTest::newRow("blank URL") << u"<Link title=\"T\" iconFilename=\"i\" URL=\" \u2029 \"/"_s << false
                               << QString() << QString() << QString();
    QTest::newRow("missing icon file name")
        << u"<Link title=\"T\" URL=\"u\"/"_s << false << QString() << QString() << QString();
    // A blank between a name and its equals sign breaks the match, so no title is found.
    QTest::newRow("blanks around equals sign") << u"<Link title = \"T\" iconFilename=\"i\" URL=\"u\"/"_s
                                               << false << QString() << QString() << QString();
    // When the closing quote is missing, the value runs to the end of the text and the read does
    // not fail.
    QTest::newRow("URL to the end of the text") << u"<Link title=\"T\" iconFilename=\"i\" URL=\"http://a"_s
                                                << true << u"T"_s << u"http://a"_s << u"i"_s;
}

void TestLink::read()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    const auto link = Link::fromXml(text);
    QCOMPARE(bool(link), read);
    if (!link)
        return;
    QTEST(link->title(), "title");
    QTEST(link->url(), "url");
    QTEST(link->iconFilename(), "iconFilename");
    // Reading sets only the three strings; the image stays the shared default.
    QVERIFY(link->hasDefaultIcon());
}

// The values are chosen to trip the reader: quotes, brackets, attribute markers, ampersands,
// trailing whitespace, characters outside the BMP, Unicode separators, and text ending in a name
// the reader searches for.
void TestLink::writtenValuesReadBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("quotes") << u"\"quoted\""_s;
    QTest::newRow("angle brackets") << u"a<b>c />"_s;
    QTest::newRow("markers") << u"URL=\" title=\" iconFilename=\" <Link"_s;
    QTest::newRow("ampersand") << u"Tom & Jerry &amp"_s;
    QTest::newRow("trailing blanks and line feeds") << u"x \n\t"_s;
    QTest::newRow("non-BMP and separators") << u"\U0001F600 a\u2028b\u0085"_s;
    QTest::newRow("ends in url=") << u"Shorten url="_s;
    QTest::newRow("ends in iconFilename=") << u"x ICONFILENAME="_s;
}

void TestLink::writtenValuesReadBack()
{
    QFETCH(QString, value);
    Link link;
    link.setTitle(value);
    link.setUrl(value);
    link.setIconFilename(value);
    QString text;
    link.appendXml(text);
    // chop(2) removes the closing ">\n" and leaves the text ending in "/", as in read_data.
    // Putting one value in all three fields checks each attribute's escaping in both directions.
    text.chop(2);
    const auto read = Link::fromXml(text);
    QVERIFY(read);
    QCOMPARE(read->title(), value);
    QCOMPARE(read->url(), value);
    QCOMPARE(read->iconFilename(), value);
}

void TestLink::saveAndLoadIcon()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Link link;
    link.setIconFilename(u"icon_1.png"_s);
    link.setIcon(PageFolderFixture::solidImage(90, qRgb(10, 200, 30)));
    // The folder is given with a trailing slash here and without one to loadIconFromPath, so both
    // forms must work.
    QVERIFY(link.saveIconToPath(dir.path() + u"/"_s));

    QFile file(dir.filePath(u"icon_1.png"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first bytes must be the PNG signature, so the image is stored as PNG whatever the file
    // name says.
    QVERIFY(file.read(8).startsWith("\x89PNG"));

    Link reread;
    reread.setIconFilename(u"icon_1.png"_s);
    reread.loadIconFromPath(dir.path());
    QVERIFY(!reread.hasDefaultIcon());
    QCOMPARE(reread.icon().size(), QSize(90, 90));
    // The centre pixel of the reloaded 90 by 90 image must equal the colour that was saved.
    QCOMPARE(reread.icon().pixel(45, 45), qRgb(10, 200, 30));
}

void TestLink::loadKeepsDefaultWithoutUsableFile_data()
{
    QTest::addColumn<QString>("iconFilename");
    QTest::addColumn<QString>("setup");
    QTest::newRow("missing file") << u"icon_9.png"_s << u"none"_s;
    QTest::newRow("not an image") << u"icon_1.png"_s << u"garbage"_s;
    QTest::newRow("a folder") << u"icon_1.png"_s << u"folder"_s;
    QTest::newRow("symbolic link out of the folder") << u"icon_1.png"_s << u"symlink"_s;
    QTest::newRow("parent path") << u"../outside.png"_s << u"none"_s;
    QTest::newRow("dot dot") << u".."_s << u"none"_s;
}

// Each setup puts something named icon_1.png in icons that is not usable: nothing, plain text, a
// folder, or a symbolic link to an image outside icons. The parent-path rows name that outside
// image directly.
void TestLink::loadKeepsDefaultWithoutUsableFile()
{
    QFETCH(QString, iconFilename);
    QFETCH(QString, setup);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkdir(dir.filePath(u"icons"_s)));
    const QString icons = dir.filePath(u"icons"_s);
    // outside.png is a valid image, so only a path rule can keep it from loading and leave the
    // default in place.
    QVERIFY(PageFolderFixture::solidImage(80, qRgb(1, 2, 3)).save(dir.filePath(u"outside.png"_s)));
    if (setup == u"garbage"_s) {
        QFile file(icons + u"/icon_1.png"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image at all");
    } else if (setup == u"folder"_s) {
        QVERIFY(QDir().mkdir(icons + u"/icon_1.png"_s));
    } else if (setup == u"symlink"_s) {
        QVERIFY(QFile::link(dir.filePath(u"outside.png"_s), icons + u"/icon_1.png"_s));
    }
    Link link;
    link.setIconFilename(iconFilename);
    link.loadIconFromPath(icons);
    QVERIFY(link.hasDefaultIcon());
}

void TestLink::unsafeIconFilenameWritesNothing_data()
{
    QTest::addColumn<QString>("iconFilename");
    QTest::newRow("absent") << QString();
    QTest::newRow("empty") << u""_s;
    QTest::newRow("dot") << u"."_s;
    QTest::newRow("dot dot") << u".."_s;
    QTest::newRow("parent path") << u"../escape.png"_s;
    QTest::newRow("sub path") << u"sub/escape.png"_s;
    QTest::newRow("backslash") << u"a\\b.png"_s;
    QTest::newRow("NUL") << QString(u"a\0b.png"_s);
}

// For names that are null, empty, dot names, or contain a separator or a NUL, saveIconToPath still
// returns true, but no file may appear in icons, beside it, or in its sub folder.
void TestLink::unsafeIconFilenameWritesNothing()
{
    QFETCH(QString, iconFilename);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString icons = dir.filePath(u"icons"_s);
    // sub exists so that a write to sub/escape.png would succeed if the name were used.
    QVERIFY(QDir().mkpath(icons + u"/sub"_s));
    Link link;
    link.setIconFilename(iconFilename);
    link.setIcon(PageFolderFixture::solidImage(80, qRgb(255, 0, 0)));
    QVERIFY(link.saveIconToPath(icons));
    // Listing with Hidden also catches a file whose name starts with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"icons"_s});
    QCOMPARE(QDir(icons).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"sub"_s});
    QVERIFY(QDir(icons + u"/sub"_s).isEmpty());
}

// Unlike a refused name, a write that fails returns false. Here that happens with a 300-character
// name, longer than most file systems allow, and with a folder that does not exist.
void TestLink::failedIconWriteIsReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Link link;
    link.setIcon(PageFolderFixture::solidImage(80, qRgb(255, 0, 0)));
    link.setIconFilename(QString(300, u'a'));
    QVERIFY(!link.saveIconToPath(dir.path()));
    link.setIconFilename(u"icon_1.png"_s);
    QVERIFY(!link.saveIconToPath(dir.filePath(u"missing-folder"_s)));
}

QTEST_GUILESS_MAIN(TestLink)
#include "tst_Link.moc"
