/*
 * Checks how OrbelProfile writes its XML profile text, reads it back, loads a page folder from
 * disk and reviews itself before a save. Helpers in the anonymous namespace build profiles in
 * memory and read back orbel titles. The shared twoOrbels text is both the expected output of
 * appendXml and the input to fromXml, so writing and reading are held to the same characters.
 * Folder tests build a real page folder in a QTemporaryDir through PageFolderFixture, then alter
 * it one way per row. Each damaged folder must make fromPageFolder return nothing.
 */
#include "PageFolderFixture.h"
#include "model/OrbelProfile.h"
#include "model/PageFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Builds an orbel with links numbered from 1, each titled "<title> link <n>" with icon file
// "icon_<n>.png" and no URL; links of zero or less gives an empty orbel. For example
// makeOrbel("B", 2) holds icon_1.png and icon_2.png, which containsIconFilename relies on.
std::shared_ptr<Orbel> makeOrbel(const QString& title, int links)
{
    auto orbel = std::make_shared<Orbel>();
    orbel->setTitle(title);
    for (int i = 1; i <= links; ++i) {
        auto link = std::make_shared<Link>();
        link->setTitle(title + u" link "_s + QString::number(i));
        link->setIconFilename(u"icon_%1.png"_s.arg(i));
        orbel->links()->append(link);
    }
    return orbel;
}

// A profile made of orbels with the given numbers of links, titled "orbel 1", "orbel 2" and so on.
OrbelProfile profileWithLinkCounts(const QList<int>& counts)
{
    OrbelProfile profile;
    for (qsizetype i = 0; i < counts.size(); ++i)
        profile.orbels()->append(makeOrbel(u"orbel "_s + QString::number(i + 1), counts.at(i)));
    return profile;
}

// Titles in list order, so a comparison checks both which orbels were read and their order.
QStringList orbelTitles(const OrbelProfile& profile)
{
    QStringList titles;
    for (const auto& orbel : *profile.orbels())
        titles.append(orbel->title());
    return titles;
}

// The exact text appendXml gives for orbel A with one link and an empty orbel B: every element is
// followed by a newline, and a link's attributes come as title, iconFilename, URL. write wraps it
// in profile tags and readText reads the same wrapping back, so a change to the format on either
// side breaks both.
const QString twoOrbels =
    u"<Orbel title=\"A\">\n<Link title=\"a\" iconFilename=\"icon_1.png\" URL=\"http://a.test/\"/>\n"
    u"</Orbel>\n<Orbel title=\"B\">\n</Orbel>\n"_s;

} // namespace

// Each slot is one Qt Test case; a slot ending in _data fills the table that the slot of the same
// name runs once per row.
class TestOrbelProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newProfile();
    void write_data();
    void write();
    void readText_data();
    void readText();
    void readFolder_data();
    void readFolder();
    void readFolderLoadsIcons();
    void readFolderDecodesEachIconFileOnce_data();
    void readFolderDecodesEachIconFileOnce();
    void readFolderWithPipeForProfileFile();
    void readFolderRefusesAProfileFileOverTheLimit_data();
    void readFolderRefusesAProfileFileOverTheLimit();
    void review_data();
    void review();
    void reviewNeverChangesTheProfile();
    void containsIconFilename();
    void pagePaths();
};

// A new profile has a null base path and file name, not merely empty ones, and its default title
// is the one reading falls back to whenever a title is rejected.
void TestOrbelProfile::newProfile()
{
    const OrbelProfile profile;
    QCOMPARE(profile.title(), u"My Favorite Websites"_s);
    QVERIFY(profile.orbels()->isEmpty());
    QVERIFY(profile.basePath().isNull());
    QVERIFY(profile.filename().isNull());
    QVERIFY(!profile.isModified());
}

// Rows give the title to set, whether to add orbels A and B, and the whole expected output.
// Without orbels the body is still two blank lines between the tags. The title's <, > and " are
// written as entities, and the "entities in the title" row of readText shows them decoded again.
void TestOrbelProfile::write_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("withOrbels");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no orbels") << u"My Favorite Websites"_s << false
                               << u"<Profile title=\"My Favorite Websites\">\n\n\n</Profile>\n"_s;
    QTest::newRow("orbels in order") << u"Start"_s << true
                                     << u"<Profile title=\"Start\">\n\n"_s + twoOrbels + u"\n</Profile>\n"_s;
    QTest::newRow("empty title stays empty") << u""_s << false << u"<Profile title=\"\">\n\n\n</Profile>\n"_s;
    QTest::newRow("title escaped") << u"<My \"Page\">"_s << false
                                   << u"<Profile title=\"&lt;My &quot;Page&quot;&gt;\">\n\n\n</Profile>\n"_s;
}

void TestOrbelProfile::write()
{
    QFETCH(QString, title);
    QFETCH(bool, withOrbels);
    QFETCH(QString, expected);
    OrbelProfile profile;
    profile.setTitle(title);
    // Orbel A's one link is built by hand rather than by makeOrbel so it gets the title "a" and a
    // URL, matching twoOrbels exactly.
    if (withOrbels) {
        profile.orbels()->append(makeOrbel(u"A"_s, 0));
        profile.orbels()->last()->links()->append(std::make_shared<Link>());
        profile.orbels()->last()->links()->last()->setTitle(u"a"_s);
        profile.orbels()->last()->links()->last()->setUrl(u"http://a.test/"_s);
        profile.orbels()->last()->links()->last()->setIconFilename(u"icon_1.png"_s);
        profile.orbels()->append(makeOrbel(u"B"_s, 0));
    }
    QString text;
    // text starts empty, so what is compared is everything appendXml put there.
    profile.appendXml(text);
    QCOMPARE(text, expected);
}

// read says whether fromXml gives a profile at all; title and orbels are checked only when it
// does. The rows pin the parser's rules. A title holding >, empty, or made only of blanks (here a
// space and U+2028) gives the default title. A raw quote ends the title at that quote. Tag and
// attribute names match in any letter case. Only text between the first <Profile ...> and
// </Profile> counts. An orbel left unclosed at the end, or with an empty title, is dropped.
void TestOrbelProfile::readText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("orbels");
    const QStringList ab{u"A"_s, u"B"_s};
    QTest::newRow("as written") << u"<Profile title=\"Start\">\n\n"_s + twoOrbels + u"\n</Profile>\n"_s
                                << true << u"Start"_s << ab;
    QTest::newRow("bare tag, no orbels")
        << u"<Profile></Profile>"_s << true << u"My Favorite Websites"_s << QStringList();
    QTest::newRow("> in the title gives the default title")
        << u"<Profile title=\"a>b\">\n"_s + twoOrbels + u"</Profile>"_s << true << u"My Favorite Websites"_s
        << ab;
    QTest::newRow("raw quote in the title cuts it")
        << u"<Profile title=\"say \"hi\"\">"_s + twoOrbels + u"</Profile>"_s << true << u"say "_s << ab;
    QTest::newRow("empty title gives the default")
        << u"<Profile title=\"\">"_s + twoOrbels + u"</Profile>"_s << true << u"My Favorite Websites"_s << ab;
    QTest::newRow("blank title gives the default")
        << u"<Profile title=\" \u2028\">"_s + twoOrbels + u"</Profile>"_s << true << u"My Favorite Websites"_s
        << ab;
    QTest::newRow("entities in the title") << u"<Profile title=\"&lt;&quot;S&quot;&gt; &amp;\"></Profile>"_s
                                           << true << u"<\"S\"> &"_s << QStringList();
    QTest::newRow("unclosed last orbel dropped")
        << u"<Profile title=\"S\">"_s + twoOrbels + u"<Orbel title=\"C\">\n</Profile>"_s << true << u"S"_s
        << ab;
    QTest::newRow("unreadable orbel skipped")
        << u"<Profile title=\"S\"><Orbel title=\"\"></Orbel>"_s + twoOrbels + u"</Profile>"_s << true
        << u"S"_s << ab;
    QTest::newRow("any letter case") << u"<PROFILE TITLE=\"S\"><orbel Title=\"A\"></ORBEL></profile>"_s
                                     << true << u"S"_s << QStringList{u"A"_s};
    QTest::newRow("text around is ignored")
        << u"junk <Orbel title=\"X\"></Orbel>\n<Profile title=\"S\">"_s + twoOrbels + u"</Profile> <Orbel>"_s
        << true << u"S"_s << ab;
    QTest::newRow("orbels after the end tag ignored")
        << u"<Profile title=\"S\"></Profile>"_s + twoOrbels << true << u"S"_s << QStringList();
    // Missing the <Profile start, the > ending that start tag or </Profile> rejects the whole text
    // rather than defaulting, and so does empty text.
    QTest::newRow("no <Profile") << twoOrbels << false << QString() << QStringList();
    QTest::newRow("no > after <Profile") << u"<Profile title=\"S\""_s << false << QString() << QStringList();
    QTest::newRow("no </Profile") << u"<Profile title=\"S\">"_s + twoOrbels << false << QString()
                                  << QStringList();
    QTest::newRow("empty text") << u""_s << false << QString() << QStringList();
}

// QTEST compares with the column of that name in the current row; a profile just read counts as
// unmodified.
void TestOrbelProfile::readText()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    const auto profile = OrbelProfile::fromXml(text);
    QCOMPARE(bool(profile), read);
    if (!profile)
        return;
    QTEST(profile->title(), "title");
    QTEST(orbelTitles(*profile), "orbels");
    QVERIFY(!profile->isModified());
}

// Each setup names one way to build or alter the page folder Page.rizava, and read says whether
// fromPageFolder still gives the profile. UTF-16 is accepted in both byte orders, little-endian
// even without a mark. A missing or wrong-kind page folder, icons folder or rizava.xml is refused,
// and so is one that is a symbolic link.
void TestOrbelProfile::readFolder_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("read");
    QTest::newRow("complete") << u"complete"_s << true;
    QTest::newRow("no byte-order mark, little-endian") << u"no mark"_s << true;
    QTest::newRow("big-endian with mark") << u"big-endian"_s << true;
    QTest::newRow("without icons folder") << u"no icons"_s << false;
    QTest::newRow("icons is a file") << u"icons file"_s << false;
    QTest::newRow("rizava.xml is a folder") << u"xml folder"_s << false;
    QTest::newRow("rizava.xml missing") << u"no xml"_s << false;
    QTest::newRow("odd number of bytes") << u"odd"_s << false;
    QTest::newRow("page folder missing") << u"no page"_s << false;
    QTest::newRow("page folder is a file") << u"page file"_s << false;
    QTest::newRow("rizava.xml a link to another page's") << u"xml link"_s << false;
    QTest::newRow("rizava.xml a link to a system file") << u"xml system link"_s << false;
    QTest::newRow("icons a link to a folder") << u"icons link"_s << false;
}

void TestOrbelProfile::readFolder()
{
    QFETCH(QString, setup);
    QFETCH(bool, read);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString text = u"<Profile title=\"S\">"_s + twoOrbels + u"</Profile>"_s;
    const QString page = base.filePath(u"Page.rizava"_s);
    if (setup == u"no page"_s) {
    } else if (setup == u"page file"_s) {
        // An empty plain file stands where the page folder should be.
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        // Every other setup starts from a complete page folder, whose path make returns; the steps
        // below then alter its files.
        QCOMPARE(PageFolderFixture::make(base.path(), u"Page.rizava"_s, text), page);
    }
    // Encodes text by hand in both byte orders. bigEndian starts with its mark and puts each code
    // unit's high byte first; littleEndianWithoutMark has no mark and puts the low byte first. For
    // '<', code unit 0x003C, that is 00 3C in one and 3C 00 in the other.
    QByteArray bigEndian("\xFE\xFF");
    QByteArray littleEndianWithoutMark;
    for (const QChar c : text) {
        bigEndian.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        littleEndianWithoutMark.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    }
    if (setup == u"no mark"_s)
        QVERIFY(PageFolderFixture::writeProfileBytes(page, littleEndianWithoutMark));
    if (setup == u"big-endian"_s)
        QVERIFY(PageFolderFixture::writeProfileBytes(page, bigEndian));
    if (setup == u"odd"_s)
        QVERIFY(PageFolderFixture::writeProfileBytes(page, QByteArray("\xFF\xFE<\0P\0>\0</Profile>", 18)));
    if (setup == u"no icons"_s)
        QVERIFY(QDir(page + u"/icons"_s).removeRecursively());
    // After the folder is removed, an empty plain file named icons takes its place.
    if (setup == u"icons file"_s) {
        QVERIFY(QDir(page + u"/icons"_s).removeRecursively());
        QFile file(page + u"/icons"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A folder stands where the profile file should be.
    if (setup == u"xml folder"_s) {
        QVERIFY(QFile::remove(page + u"/rizava.xml"_s));
        QVERIFY(QDir().mkdir(page + u"/rizava.xml"_s));
    }
    if (setup == u"no xml"_s)
        QVERIFY(QFile::remove(page + u"/rizava.xml"_s));
    // Links to complete, readable things: only that they are links keeps them from being read.
    if (setup == u"xml link"_s) {
        // Other.rizava is a second complete page, and its rizava.xml is the link's target.
        QVERIFY(!PageFolderFixture::make(base.path(), u"Other.rizava"_s, text).isNull());
        QVERIFY(QFile::remove(page + u"/rizava.xml"_s));
        QVERIFY(QFile::link(base.filePath(u"Other.rizava/rizava.xml"_s), page + u"/rizava.xml"_s));
    }
    if (setup == u"xml system link"_s) {
        QVERIFY(QFile::remove(page + u"/rizava.xml"_s));
        // The profile file becomes a link to a readable file outside any page.
        QVERIFY(QFile::link(u"/etc/passwd"_s, page + u"/rizava.xml"_s));
    }
    if (setup == u"icons link"_s) {
        QVERIFY(QDir(page + u"/icons"_s).removeRecursively());
        // elsewhere is a real empty folder made before the link, so the link does not dangle.
        QVERIFY(QDir().mkpath(base.filePath(u"elsewhere"_s)));
        QVERIFY(QFile::link(base.filePath(u"elsewhere"_s), page + u"/icons"_s));
    }

    // On success the profile records the base path and folder name it was read from, and it is
    // unmodified.
    const auto profile = OrbelProfile::fromPageFolder(base.path(), u"Page.rizava"_s);
    QCOMPARE(bool(profile), read);
    if (!profile)
        return;
    QCOMPARE(profile->title(), u"S"_s);
    QCOMPARE(orbelTitles(*profile), (QStringList{u"A"_s, u"B"_s}));
    QCOMPARE(profile->basePath(), base.path());
    QCOMPARE(profile->filename(), u"Page.rizava"_s);
    QVERIFY(!profile->isModified());
}

// Of three links, only icon_1.png exists in icons; icon_2.png is missing, and ../outside.png names
// a real picture in the page folder one level above icons. Only the first link gets its picture.
// The missing file and the name leading out of icons both leave the default icon.
void TestOrbelProfile::readFolderLoadsIcons()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString text = u"<Profile title=\"S\"><Orbel title=\"A\">\n"
                         u"<Link title=\"a\" iconFilename=\"icon_1.png\" URL=\"u\"/>\n"
                         u"<Link title=\"b\" iconFilename=\"icon_2.png\" URL=\"u\"/>\n"
                         u"<Link title=\"c\" iconFilename=\"../outside.png\" URL=\"u\"/>\n"
                         u"</Orbel></Profile>"_s;
    const QString page = PageFolderFixture::make(base.path(), u"P"_s, text);
    QVERIFY(!page.isNull());
    QVERIFY(PageFolderFixture::writeIcon(page, u"icon_1.png"_s,
                                         PageFolderFixture::solidImage(100, qRgb(9, 9, 9))));
    // outside.png sits directly in the page folder, where ../outside.png leads from icons.
    QVERIFY(PageFolderFixture::solidImage(100, qRgb(7, 7, 7)).save(page + u"/outside.png"_s));

    // The base path is given with a trailing slash, and reading still succeeds.
    const auto profile = OrbelProfile::fromPageFolder(base.path() + u"/"_s, u"P"_s);
    QVERIFY(profile);
    const auto links = profile->orbels()->at(0)->links();
    QCOMPARE(links->size(), 3);
    QVERIFY(!links->at(0)->hasDefaultIcon());
    QCOMPARE(links->at(0)->icon().pixel(0, 0), qRgb(9, 9, 9));
    QVERIFY(links->at(1)->hasDefaultIcon());
    QVERIFY(links->at(2)->hasDefaultIcon());
}

void TestOrbelProfile::readFolderDecodesEachIconFileOnce_data()
{
    QTest::addColumn<bool>("hardLinks");
    QTest::newRow("one name") << false;
    QTest::newRow("a hard link for each link") << true;
}

// Sixty links leading to one 5000 x 5000 picture, by one name or by sixty hard links of one file: it is
// decoded once, scaled down, and every link shares that one image. Entries that are no regular file leave
// their links with the default icon, at once.
void TestOrbelProfile::readFolderDecodesEachIconFileOnce()
{
    QFETCH(bool, hardLinks);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    QString links;
    // Links l0 to l59: with hardLinks each names its own file big_<i>.png, otherwise all name
    // big.png.
    for (int i = 0; i < 60; ++i)
        links += u"<Link title=\"l%1\" iconFilename=\"%2\" URL=\"u\"/>\n"_s.arg(i).arg(
            hardLinks ? u"big_%1.png"_s.arg(i) : u"big.png"_s);
    // Links 60, 61 and 62: a small picture, a named pipe and a symbolic link to the small picture.
    links += u"<Link title=\"small\" iconFilename=\"small.png\" URL=\"u\"/>\n"
             u"<Link title=\"pipe\" iconFilename=\"pipe.png\" URL=\"u\"/>\n"
             u"<Link title=\"link\" iconFilename=\"link.png\" URL=\"u\"/>\n"_s;
    const QString page = PageFolderFixture::make(
        base.path(), u"P"_s, u"<Profile><Orbel title=\"A\">"_s + links + u"</Orbel></Profile>"_s);
    QVERIFY(!page.isNull());
    QVERIFY(PageFolderFixture::writeIcon(page, u"big.png"_s,
                                         PageFolderFixture::solidImage(5000, qRgb(9, 99, 9))));
    // ::link makes hard links, so all sixty names are one inode with big.png; the loop runs only
    // when hardLinks is set.
    for (int i = 0; hardLinks && i < 60; ++i)
        QCOMPARE(::link(QFile::encodeName(page + u"/icons/big.png"_s).constData(),
                        QFile::encodeName(page + u"/icons/big_%1.png"_s.arg(i)).constData()),
                 0);
    QVERIFY(PageFolderFixture::writeIcon(page, u"small.png"_s,
                                         PageFolderFixture::solidImage(100, qRgb(7, 7, 7))));
    // Opening a FIFO for reading waits for a writer, so the test would hang if the pipe were read
    // as a picture.
    QCOMPARE(::mkfifo(QFile::encodeName(page + u"/icons/pipe.png"_s).constData(), 0644), 0);
    QVERIFY(QFile::link(page + u"/icons/small.png"_s, page + u"/icons/link.png"_s));

    const auto profile = OrbelProfile::fromPageFolder(base.path(), u"P"_s);
    QVERIFY(profile);
    const auto read = profile->orbels()->at(0)->links();
    QCOMPARE(read->size(), 63);
    const QImage shared = read->at(0)->icon();
    // The 5000-pixel square comes back scaled to 360 by 360, with its colour kept at the centre.
    QCOMPARE(shared.size(), QSize(360, 360));
    QCOMPARE(shared.pixel(180, 180), qRgb(9, 99, 9));
    // Equal cacheKey values mean links 1 to 59 share link 0's image rather than holding images
    // decoded again.
    for (int i = 1; i < 60; ++i)
        QCOMPARE(read->at(i)->icon().cacheKey(), shared.cacheKey());
    // The 100-pixel picture keeps its size.
    QCOMPARE(read->at(60)->icon().size(), QSize(100, 100));
    // The pipe and the symbolic link both get the default icon, even though the link leads to a
    // readable picture.
    QVERIFY(read->at(61)->hasDefaultIcon());
    QVERIFY(read->at(62)->hasDefaultIcon());
}

// A FIFO named rizava.xml beside a real icons folder must be refused rather than waited on.
void TestOrbelProfile::readFolderWithPipeForProfileFile()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    QVERIFY(QDir().mkpath(base.filePath(u"P/icons"_s)));
    QCOMPARE(::mkfifo(QFile::encodeName(base.filePath(u"P/rizava.xml"_s)).constData(), 0644), 0);
    QVERIFY(!OrbelProfile::fromPageFolder(base.path(), u"P"_s));
}

void TestOrbelProfile::readFolderRefusesAProfileFileOverTheLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("loaded");
    // largestProfileFile is the limit in bytes; the rows sit on it, one byte past it, and at 2^30.
    QTest::newRow("a page of exactly the limit") << PageFolder::largestProfileFile << true;
    QTest::newRow("one byte more") << PageFolder::largestProfileFile + 1 << false;
    QTest::newRow("a sparse gigabyte") << (qint64(1) << 30) << false;
}

// The size is told before anything is read: a sparse file of a gigabyte costs neither time nor memory.
void TestOrbelProfile::readFolderRefusesAProfileFileOverTheLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, loaded);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString head = u"<Profile title=\"Big\">"_s;
    const QString tail = u"</Profile>"_s;
    // UTF-16 with its two-byte mark: a page padded with blanks to exactly size bytes, or a small one
    // that grows to size as a sparse file.
    const qint64 blanks = loaded ? size / 2 - 1 - head.size() - tail.size() : 0;
    const QString page = PageFolderFixture::make(base.path(), u"P"_s, head + QString(blanks, u' ') + tail);
    QVERIFY(!page.isNull());
    QFile file(page + u"/rizava.xml"_s);
    // For refused rows this grows the small file to size with zero bytes.
    QVERIFY(file.resize(size));
    QCOMPARE(file.size(), size);

    QString reason;
    // The reason stays empty on success; on refusal it names the file and the limit in megabytes.
    const auto profile = OrbelProfile::fromPageFolder(base.path(), u"P"_s, &reason);

    QCOMPARE(bool(profile), loaded);
    if (loaded) {
        QCOMPARE(profile->title(), u"Big"_s);
        QVERIFY(reason.isEmpty());
    } else {
        QCOMPARE(reason,
                 u"rizava.xml is larger than the 32 MB a page's profile file may hold; it was not read"_s);
    }
}

// counts gives the number of links in each orbel; message is what reasonWhyNotToSave returns, a
// null string when saving is allowed. No orbels is refused; 12 orbels are fine and 13 are too
// many. Each orbel needs 3 to 20 links. When several orbels break a rule only the first is
// reported: in the last row that is orbel 2 with no links, not orbel 4 with 25.
void TestOrbelProfile::review_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QString>("message");
    QTest::newRow("no orbels") << QList<int>()
                               << u"Your Rizava! page is empty. Now that's just silly! Go back and "
                                  u"fill it up with orbels and links and cool looking icons :)"_s;
    QTest::newRow("12 orbels of 3 links") << QList<int>(12, 3) << QString();
    QTest::newRow("13 orbels")
        << QList<int>(13, 0)
        << u"You listed 13 orbels. We know from experience that any more than 12 orbels on "
           u"one page looks too crowded and isn't very useful. It pays to combine some of "
           u"those orbels into bigger ones. Trust me on this one :)"_s;
    QTest::newRow("exactly 3 and exactly 20 links") << QList<int>{3, 20} << QString();
    QTest::newRow("2 links")
        << QList<int>{3, 2}
        << u"The orbel you called \"orbel 2\" has only 2 links. We know from experience that "
           u"at you need at least 3 for a cool looking, useful orbel. You should combine this "
           u"orbel with one or a couple more orbels. Trust me on this one :)"_s;
    QTest::newRow("only orbel with 1 link") << QList<int>{1}
                                            << u"The orbel you called \"orbel 1\" has only 1 links. We know "
                                               u"from experience that at you need at least 3 "
                                               u"for a cool looking, useful orbel. You should combine this "
                                               u"orbel with one or a couple more orbels. "
                                               u"Trust me on this one :)"_s;
    QTest::newRow("21 links")
        << QList<int>{21}
        << u"The orbel you called \"orbel 1\" has 21 links. We know from experience that any "
           u"more than 20 links in one orbel is too crowded to show and too hard to use. Go "
           u"back and split this orbel into a couple or more smaller ones. Trust me on this "
           u"one :)"_s;
    QTest::newRow("first faulty orbel only") << QList<int>{5, 0, 4, 25}
                                             << u"The orbel you called \"orbel 2\" is empty. Now that's just "
                                                u"silly! Go back and remove it, or fill it up "
                                                u"with some cool links :) "_s;
}

void TestOrbelProfile::review()
{
    QFETCH(QList<int>, counts);
    QFETCH(QString, message);
    const OrbelProfile profile = profileWithLinkCounts(counts);
    QCOMPARE(profile.reasonWhyNotToSave(), message);
    // Nullness is checked on its own because QString compares a null and an empty string as equal.
    QCOMPARE(profile.reasonWhyNotToSave().isNull(), message.isNull());
}

// The empty-orbel message quotes the title as it is, even when empty. Reviewing neither removes
// the orbel nor marks the profile modified.
void TestOrbelProfile::reviewNeverChangesTheProfile()
{
    OrbelProfile profile = profileWithLinkCounts({0});
    profile.orbels()->first()->setTitle(u""_s);
    QCOMPARE(profile.reasonWhyNotToSave(),
             u"The orbel you called \"\" is empty. Now that's just silly! Go back and "
             u"remove it, or fill it up with some cool links :) "_s);
    QCOMPARE(profile.orbels()->size(), 1);
    QVERIFY(!profile.isModified());
}

// The search covers the links of every orbel and matches names exactly, letter case included.
// Orbel A has no links; orbel B's links carry icon_1.png and icon_2.png.
void TestOrbelProfile::containsIconFilename()
{
    OrbelProfile profile;
    QVERIFY(!profile.containsIconFilename(u"icon_1.png"_s));
    profile.orbels()->append(makeOrbel(u"A"_s, 0));
    profile.orbels()->append(makeOrbel(u"B"_s, 2));
    QVERIFY(profile.containsIconFilename(u"icon_2.png"_s));
    QVERIFY(!profile.containsIconFilename(u"Icon_2.png"_s));
    QVERIFY(!profile.containsIconFilename(u"icon_3.png"_s));
}

// The page folder path joins basePath and filename without doubling the slash, and the page's HTML
// is rizava.html inside it.
void TestOrbelProfile::pagePaths()
{
    OrbelProfile profile;
    profile.setBasePath(u"/home/u/"_s);
    profile.setFilename(u"Start.rizava"_s);
    QCOMPARE(profile.pageFolderPath(), u"/home/u/Start.rizava"_s);
    QCOMPARE(profile.pageHtmlPath(), u"/home/u/Start.rizava/rizava.html"_s);
}

// Runs the slots under a QCoreApplication; the moc include supplies the meta-object code for the
// Q_OBJECT class defined in this source.
QTEST_GUILESS_MAIN(TestOrbelProfile)
#include "tst_OrbelProfile.moc"
