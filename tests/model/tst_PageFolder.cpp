/*
 * Tests OrbelProfile::saveToBaseFolder, which writes a whole page folder under a base folder:
 * rizava.html, rizava.swf, rizava.js, rizava.xml and an icons folder. Each result is checked byte
 * by byte and by reading it back through fromPageFolder. Most failure tests take a FolderSnapshot
 * of the base and a ProfileState of the profile before the save, then expect both unchanged after
 * it. A failed save must therefore leave neither a partial page on disk nor a changed path, name,
 * flag or text in memory. Failures come from real conditions: tmpfs mounts that are read-only,
 * full or short of inodes, an open hook that plants a file during the save, overlong names and an
 * immutable file.
 */
#include "FolderSnapshot.h"
#include "ImmutableFlag.h"
#include "OpenHook.h"
#include "PageFolderFixture.h"
#include "TmpfsMount.h"
#include "model/OrbelProfile.h"
#include "model/PageScript.h"
#include "model/ProfileText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString pageName = u"Start.rizava"_s;

// Whole contents of the file, or an empty array if it cannot be opened; also reads Qt resource
// paths starting with ':'.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::shared_ptr<Link> makeLink(const QString& title, const QString& iconFilename, const QImage& icon)
{
    auto link = std::make_shared<Link>();
    link->setTitle(title);
    link->setUrl(u"http://"_s + title + u".test/"_s);
    link->setIconFilename(iconFilename);
    if (!icon.isNull())
        link->setIcon(icon);
    return link;
}

// Two orbels, three links with icons of their own.
std::shared_ptr<OrbelProfile> sampleProfile(int iconSize = 80)
{
    // Each link's solid colour is different, so one pixel shows which picture landed in which
    // file; iconSize only sets the side of the pictures.
    auto profile = std::make_shared<OrbelProfile>();
    profile->setTitle(u"Mine"_s);
    auto news = std::make_shared<Orbel>();
    news->setTitle(u"News"_s);
    news->links()->append(
        makeLink(u"a"_s, u"icon_1.png"_s, PageFolderFixture::solidImage(iconSize, qRgb(200, 0, 0))));
    news->links()->append(
        makeLink(u"b"_s, u"icon_2.png"_s, PageFolderFixture::solidImage(iconSize, qRgb(0, 200, 0))));
    auto tools = std::make_shared<Orbel>();
    tools->setTitle(u"Tools"_s);
    tools->links()->append(
        makeLink(u"c"_s, u"icon_3.png"_s, PageFolderFixture::solidImage(iconSize, qRgb(0, 0, 200))));
    profile->orbels()->append(news);
    profile->orbels()->append(tools);
    return profile;
}

// Everything a save could change in a profile: its place on disk, its modified flag, and its full
// XML text, which takes in every title, URL and icon file name. The defaulted == compares all four
// fields.
struct ProfileState
{
    QString basePath;
    QString filename;
    bool isModified;
    QString text;

    explicit ProfileState(const OrbelProfile& profile)
        : basePath(profile.basePath()), filename(profile.filename()), isModified(profile.isModified())
    {
        profile.appendXml(text);
    }
    bool operator==(const ProfileState&) const = default;
};

// A profile that has been saved before and has unsaved changes since, so a failed save can be seen to
// change nothing about it.
std::shared_ptr<OrbelProfile> editedProfile(const QString& oldBase)
{
    // Pictures of 120 pixels, an earlier place (Old.rizava under oldBase), the modified flag set
    // and a changed orbel title. A failed save that reset any of these would show in ProfileState.
    auto profile = sampleProfile(120);
    profile->setBasePath(oldBase);
    profile->setFilename(u"Old.rizava"_s);
    profile->setModified(true);
    profile->orbels()->first()->setTitle(u"Edited"_s);
    return profile;
}

} // namespace

class TestPageFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveWritesExactlyThePageFolder();
    void olderPageFolderSavesByteForByte();
    void saveRefuses_data();
    void saveRefuses();
    void saveReplacesWhatStoodThere_data();
    void saveReplacesWhatStoodThere();
    void iconFiles();
    void failedSaveKeepsTheIconFileNames();
    void removingTheOldPageNeverFollowsLinks();
    void readOnlyBaseFolder();
    void fullDisk();
    void outOfFilesAtEveryStep();
    void plainFileWhereTheIconsFolderMustGo();
    void failedIconWrite();
    void immovableFileAtThePagePath();
    void longestIconFileNamesSave_data();
    void longestIconFileNamesSave();
    void scriptHoldsWhatTheProfileFileReadsBack();
};

// A successful save records the new place and clears the modified flag. The base then holds only
// the page folder, which holds exactly five entries.
void TestPageFolder::saveWritesExactlyThePageFolder()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    auto profile = sampleProfile();
    profile->setModified(true);
    QVERIFY(profile->saveToBaseFolder(base.path(), pageName));

    QCOMPARE(profile->basePath(), base.path());
    QCOMPARE(profile->filename(), pageName);
    QVERIFY(!profile->isModified());
    QCOMPARE(FolderSnapshot::entries(base.path()), QStringList{pageName});

    const QString page = base.filePath(pageName);
    QCOMPARE(FolderSnapshot::entries(page),
             (QStringList{u"icons"_s, u"rizava.html"_s, u"rizava.js"_s, u"rizava.swf"_s, u"rizava.xml"_s}));
    // rizava.html and rizava.swf are copied unchanged from the Qt resources, and the copies must
    // have owner write permission.
    QCOMPARE(fileBytes(page + u"/rizava.html"_s), fileBytes(u":/rizava/rizava.html"_s));
    QCOMPARE(fileBytes(page + u"/rizava.swf"_s), fileBytes(u":/rizava/rizava.swf"_s));
    QVERIFY(QFileInfo(page + u"/rizava.html"_s).permissions().testFlag(QFile::WriteOwner));
    QVERIFY(QFileInfo(page + u"/rizava.swf"_s).permissions().testFlag(QFile::WriteOwner));

    QString text;
    profile->appendXml(text);
    const QByteArray xml = fileBytes(page + u"/rizava.xml"_s);
    // The profile file opens with the FF FE mark followed by UTF-16 little-endian text, a zero
    // byte after each ASCII character. It is exactly what ProfileText::encode makes of appendXml's
    // text.
    QVERIFY(xml.startsWith("\xFF\xFE<\0P\0r\0"));
    QCOMPARE(xml, ProfileText::encode(text));
    // rizava.js must be the script PageScript::forProfile generates for this profile.
    QCOMPARE(fileBytes(page + u"/rizava.js"_s), PageScript::forProfile(*profile));

    QCOMPARE(FolderSnapshot::entries(page + u"/icons"_s),
             (QStringList{u"icon_1.png"_s, u"icon_2.png"_s, u"icon_3.png"_s}));
    QCOMPARE(QImage(page + u"/icons/icon_2.png"_s).pixel(5, 5), qRgb(0, 200, 0));

    // Rereading the page and writing the text again gives identical text, so no value is lost in
    // the round trip.
    const auto reread = OrbelProfile::fromPageFolder(base.path(), pageName);
    QVERIFY(reread);
    QString rereadText;
    reread->appendXml(rereadText);
    QCOMPARE(rereadText, text);
}

void TestPageFolder::olderPageFolderSavesByteForByte()
{
    const QString dataBase = QStringLiteral(RIZAVA_TEST_DATA "/model");
    // older.rizava in the test data holds & in titles and URLs and non-ASCII text; every value
    // must be decoded, and its third link ends with the default icon.
    const auto profile = OrbelProfile::fromPageFolder(dataBase, u"older.rizava"_s);
    QVERIFY(profile);
    QCOMPARE(profile->title(), u"Home Base"_s);
    QCOMPARE(profile->orbels()->size(), 2);
    const auto links = profile->orbels()->first()->links();
    QCOMPARE(profile->orbels()->first()->title(), u"Daily & News"_s);
    QCOMPARE(links->size(), 3);
    QCOMPARE(links->at(0)->url(), u"http://weather.example/?city=Oslo&units=metric"_s);
    QCOMPARE(links->at(1)->title(), u"Mail \u00e9t\u00e9"_s);
    QCOMPARE(links->at(0)->icon().pixel(40, 40), qRgb(255, 128, 0));
    QCOMPARE(links->at(1)->icon().size(), QSize(120, 120));
    QVERIFY(links->at(2)->hasDefaultIcon());

    // Values without the escaped characters are written exactly as the older version wrote them.
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // Saved again, it must reproduce the stored rizava.xml byte for byte and keep the three icon
    // names.
    QVERIFY(profile->saveToBaseFolder(base.path(), u"older.rizava"_s));
    const QString page = base.filePath(u"older.rizava"_s);
    QCOMPARE(fileBytes(page + u"/rizava.xml"_s), fileBytes(dataBase + u"/older.rizava/rizava.xml"_s));
    QCOMPARE(FolderSnapshot::entries(page + u"/icons"_s),
             (QStringList{u"icon_1.png"_s, u"icon_2.png"_s, u"icon_3.png"_s}));
    QCOMPARE(fileBytes(page + u"/rizava.html"_s), fileBytes(u":/rizava/rizava.html"_s));
}

// Arguments the save must refuse, changing nothing: a null base or name, an empty name, a base
// that is missing or is a file, and names that are '.', '..' or hold a slash. Bases are relative
// to the temporary root.
void TestPageFolder::saveRefuses_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("name");
    QTest::newRow("absent base") << QString() << pageName;
    QTest::newRow("absent name") << u"."_s << QString();
    QTest::newRow("empty name") << u"."_s << u""_s;
    QTest::newRow("missing base") << u"missing"_s << pageName;
    QTest::newRow("base is a file") << u"file"_s << pageName;
    QTest::newRow("name dot dot") << u"."_s << u".."_s;
    QTest::newRow("name dot") << u"."_s << u"."_s;
    QTest::newRow("name with a slash") << u"."_s << u"sub/Start.rizava"_s;
}

void TestPageFolder::saveRefuses()
{
    QFETCH(QString, base);
    QFETCH(QString, name);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // sub exists, so sub/Start.rizava would have a real folder to land in; the refusal then comes
    // from the slash, not from a missing folder.
    QVERIFY(QDir().mkdir(root.filePath(u"sub"_s)));
    // An existing page and a plain file give the snapshot something a stray removal would show.
    QVERIFY(!PageFolderFixture::make(root.path(), u"Old.rizava"_s, u"<Profile></Profile>"_s).isNull());
    QFile file(root.filePath(u"file"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A null base stays null instead of becoming the root; other bases are cleaned, so "." becomes
    // the root itself.
    const QString basePath = base.isNull() ? QString() : QDir::cleanPath(root.filePath(base));
    const auto before = FolderSnapshot::take(root.path());

    auto profile = editedProfile(root.path());
    const ProfileState state(*profile);
    QVERIFY(!profile->saveToBaseFolder(basePath, name));
    QVERIFY(ProfileState(*profile) == state);
    QCOMPARE(FolderSnapshot::take(root.path()), before);
}

// What stands at the page path before the save: nothing, a plain file, an old page with an extra
// icon and a user folder, an empty folder, or a symbolic link to nothing.
void TestPageFolder::saveReplacesWhatStoodThere_data()
{
    QTest::addColumn<QString>("old");
    QTest::newRow("nothing") << u"nothing"_s;
    QTest::newRow("a plain file") << u"file"_s;
    QTest::newRow("an old page with extra files") << u"page"_s;
    QTest::newRow("an empty folder") << u"folder"_s;
    QTest::newRow("a dangling symbolic link") << u"dangling"_s;
}

void TestPageFolder::saveReplacesWhatStoodThere()
{
    QFETCH(QString, old);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString page = base.filePath(pageName);
    if (old == u"file"_s) {
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    } else if (old == u"page"_s) {
        QVERIFY(!PageFolderFixture::make(base.path(), pageName, u"<Profile></Profile>"_s).isNull());
        QVERIFY(PageFolderFixture::writeIcon(page, u"icon_99.png"_s, PageFolderFixture::solidImage(80, 0)));
        QVERIFY(QDir().mkpath(page + u"/user/notes"_s));
    } else if (old == u"folder"_s) {
        QVERIFY(QDir().mkdir(page));
    } else if (old == u"dangling"_s) {
        QVERIFY(QFile::link(base.filePath(u"nowhere"_s), page));
    }

    auto profile = sampleProfile();
    QVERIFY(profile->saveToBaseFolder(base.path(), pageName));
    // Whatever stood there is replaced by a real folder, not a link, holding exactly the new
    // entries; icon_99.png and user/notes do not survive.
    QCOMPARE(FolderSnapshot::entries(base.path()), QStringList{pageName});
    QVERIFY(QFileInfo(page).isDir() && !QFileInfo(page).isSymLink());
    QCOMPARE(FolderSnapshot::entries(page),
             (QStringList{u"icons"_s, u"rizava.html"_s, u"rizava.js"_s, u"rizava.swf"_s, u"rizava.xml"_s}));
    QCOMPARE(FolderSnapshot::entries(page + u"/icons"_s),
             (QStringList{u"icon_1.png"_s, u"icon_2.png"_s, u"icon_3.png"_s}));
}

// Every picture keeps a file of its own: a link whose name is missing, unusable or taken by another
// picture gets a fresh one, and the profile holds the names its page was saved with.
void TestPageFolder::iconFiles()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    OrbelProfile profile;
    auto orbel = std::make_shared<Orbel>();
    orbel->links()->append(
        makeLink(u"no name"_s, QString(), PageFolderFixture::solidImage(80, qRgb(1, 1, 1))));
    orbel->links()->append(
        makeLink(u"first"_s, u"same.png"_s, PageFolderFixture::solidImage(80, qRgb(10, 0, 0))));
    orbel->links()->append(
        makeLink(u"later"_s, u"same.png"_s, PageFolderFixture::solidImage(80, qRgb(20, 0, 0))));
    orbel->links()->append(
        makeLink(u"unsafe"_s, u"../escape.png"_s, PageFolderFixture::solidImage(80, qRgb(0, 0, 30))));
    // This link gets no picture, yet its file must hold the default picture.
    orbel->links()->append(makeLink(u"default"_s, u"icon_5.png"_s, QImage()));
    profile.orbels()->append(orbel);
    QVERIFY(profile.saveToBaseFolder(base.path(), pageName));

    // Names after the save, link by link. The unnamed link gets icon_1.png. The first same.png
    // keeps its name and the later one gets icon_2.png. ../escape.png gets icon_3.png, and
    // icon_5.png is kept.
    const QStringList names{u"icon_1.png"_s, u"same.png"_s, u"icon_2.png"_s, u"icon_3.png"_s,
                            u"icon_5.png"_s};
    const QList<QRgb> colours{qRgb(1, 1, 1), qRgb(10, 0, 0), qRgb(20, 0, 0), qRgb(0, 0, 30)};
    for (int n = 0; n < names.size(); ++n)
        QCOMPARE(orbel->links()->at(n)->iconFilename(), names.at(n));
    const QString icons = base.filePath(pageName + u"/icons"_s);
    QCOMPARE(FolderSnapshot::entries(icons), (QStringList{u"icon_1.png"_s, u"icon_2.png"_s, u"icon_3.png"_s,
                                                          u"icon_5.png"_s, u"same.png"_s}));
    // Only the first four links have pictures of their own, told apart by colour; the fifth file
    // is compared with the default picture.
    for (int n = 0; n < colours.size(); ++n)
        QCOMPARE(QImage(icons + u"/"_s + names.at(n)).pixel(0, 0), colours.at(n));
    QCOMPARE(QImage(icons + u"/icon_5.png"_s).convertToFormat(QImage::Format_ARGB32),
             Link::defaultIcon().convertToFormat(QImage::Format_ARGB32));
    // Nothing, escape.png included, is written outside the page folder.
    QCOMPARE(FolderSnapshot::entries(base.path()), QStringList{pageName});

    const auto reread = OrbelProfile::fromPageFolder(base.path(), pageName);
    QVERIFY(reread);
    const auto links = reread->orbels()->first()->links();
    QCOMPARE(links->size(), 5);
    for (int n = 0; n < colours.size(); ++n) {
        QCOMPARE(links->at(n)->iconFilename(), names.at(n));
        QCOMPARE(links->at(n)->icon().pixel(0, 0), colours.at(n));
    }
    // A file holding the default picture gives the default image back.
    QVERIFY(links->at(4)->hasDefaultIcon());
}

// A save that fails leaves the names as they were, so the next attempt starts from the same page.
void TestPageFolder::failedSaveKeepsTheIconFileNames()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    auto profile = editedProfile(base.path());
    const auto links = profile->orbels()->first()->links();
    // A null name gets a fresh name in a successful save, as iconFiles shows, so here it shows
    // whether a failed save leaves any renaming behind.
    links->at(0)->setIconFilename(QString());
    links->at(1)->setIconFilename(u"default.png"_s);
    // The third link's 304-character name is more than the file system accepts, which makes the
    // save fail.
    profile->orbels()->last()->links()->first()->setIconFilename(QString(300, u'x') + u".png"_s);
    const ProfileState state(*profile);

    QVERIFY(!profile->saveToBaseFolder(base.path(), pageName));
    QVERIFY(ProfileState(*profile) == state);
    QVERIFY(links->at(0)->iconFilename().isNull());
    QCOMPARE(links->at(1)->iconFilename(), u"default.png"_s);
}

// The old page holds a symbolic link to a folder outside and an icon that is a symbolic link to a
// file outside; Other.rizava itself links to the outside folder. Both saves replace what stood
// there, but the outside folder must come through untouched, and Other.rizava becomes a real
// folder.
void TestPageFolder::removingTheOldPageNeverFollowsLinks()
{
    QTemporaryDir base;
    QTemporaryDir outside;
    QVERIFY(base.isValid() && outside.isValid());
    QVERIFY(QDir().mkdir(outside.filePath(u"keep"_s)));
    QFile kept(outside.filePath(u"keep/data.txt"_s));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("precious");
    kept.close();
    const auto outsideBefore = FolderSnapshot::take(outside.path());

    const QString page = PageFolderFixture::make(base.path(), pageName, u"<Profile></Profile>"_s);
    QVERIFY(!page.isNull());
    QVERIFY(QFile::link(outside.filePath(u"keep"_s), page + u"/linked-folder"_s));
    QVERIFY(QFile::link(outside.filePath(u"keep/data.txt"_s), page + u"/icons/icon_1.png"_s));
    QVERIFY(QFile::link(outside.path(), base.filePath(u"Other.rizava"_s)));

    auto profile = sampleProfile();
    QVERIFY(profile->saveToBaseFolder(base.path(), pageName));
    QVERIFY(profile->saveToBaseFolder(base.path(), u"Other.rizava"_s));
    QCOMPARE(FolderSnapshot::take(outside.path()), outsideBefore);
    QVERIFY(!QFileInfo(base.filePath(u"Other.rizava"_s)).isSymLink());
    QCOMPARE(FolderSnapshot::entries(base.path()), (QStringList{u"Other.rizava"_s, pageName}));
}

void TestPageFolder::readOnlyBaseFolder()
{
    // A tmpfs mount of its own can be remounted read-only; where mounting fails the case is
    // skipped, not failed.
    TmpfsMount disk(1024 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(u"a read-only folder needs a tmpfs mount, which failed: "_s + disk.errorString()));
    QVERIFY(sampleProfile()->saveToBaseFolder(disk.path(), pageName));
    QVERIFY(disk.remountReadOnly());
    const auto before = FolderSnapshot::take(disk.path());

    // /elsewhere differs from the mount, so ProfileState would show any base path taken from the
    // failed save.
    auto profile = editedProfile(u"/elsewhere"_s);
    const ProfileState state(*profile);
    QString reason;
    QVERIFY(!profile->saveToBaseFolder(disk.path(), pageName, &reason));
    // Only the end of the reason, naming the cause, is fixed here.
    QVERIFY2(reason.endsWith(u": the file system is read-only"_s), qPrintable(reason));
    // A new page name is refused as well, not only the replacement of an existing page.
    QVERIFY(!profile->saveToBaseFolder(disk.path(), u"New.rizava"_s));
    QVERIFY(ProfileState(*profile) == state);
    QCOMPARE(FolderSnapshot::take(disk.path()), before);
}

void TestPageFolder::fullDisk()
{
    // 256 KB holds one sample page; fill then writes the file filler, which is removed below.
    TmpfsMount disk(256 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(u"a full disk needs a tmpfs mount, which failed: "_s + disk.errorString()));
    QVERIFY(sampleProfile()->saveToBaseFolder(disk.path(), pageName));
    QVERIFY(disk.fill(u"filler"_s));
    const auto before = FolderSnapshot::take(disk.path());

    auto profile = editedProfile(u"/elsewhere"_s);
    const ProfileState state(*profile);
    QString reason;
    QVERIFY(!profile->saveToBaseFolder(disk.path(), pageName, &reason));
    QVERIFY2(reason.endsWith(u": the disk is full"_s), qPrintable(reason));
    QVERIFY(ProfileState(*profile) == state);
    QCOMPARE(FolderSnapshot::take(disk.path()), before);

    // With room again the same profile saves, so the failure above was the full disk.
    QVERIFY(QFile::remove(disk.path() + u"/filler"_s));
    QVERIFY(profile->saveToBaseFolder(disk.path(), pageName));
}

void TestPageFolder::outOfFilesAtEveryStep()
{
    TmpfsMount disk(4 * 1024 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(u"a disk out of files needs a tmpfs mount, which failed: "_s + disk.errorString()));
    QVERIFY(sampleProfile()->saveToBaseFolder(disk.path(), pageName));
    const auto before = FolderSnapshot::take(disk.path());
    // usedInodes counts the files and folders already on the mount, the sample page included.
    const qint64 used = disk.usedInodes();
    QVERIFY(used > 0);

    // Room for one more file or folder each time, so the save runs out at each of its steps in turn:
    // the folder aside, each page file, the icons folder, each icon.
    auto profile = editedProfile(u"/elsewhere"_s);
    const ProfileState state(*profile);
    qint64 failures = 0;
    // room grows by one each round, and the loop ends at the first save that fits; 20 must be more
    // than the entries one page needs.
    for (qint64 room = 0; room < 20; ++room) {
        QVERIFY(disk.limitInodes(used + room));
        QString reason;
        if (profile->saveToBaseFolder(disk.path(), pageName, &reason))
            break;
        ++failures;
        QVERIFY2(reason.endsWith(u": the disk has no room for more files (no free inodes)"_s),
                 qPrintable(reason));
        QVERIFY2(ProfileState(*profile) == state, qPrintable(u"room for %1"_s.arg(room)));
        QVERIFY2(FolderSnapshot::take(disk.path()) == before, qPrintable(u"room for %1"_s.arg(room)));
    }
    // The last round succeeded, so the profile now records the mount as its base.
    QCOMPARE(profile->basePath(), disk.path());
    QCOMPARE(FolderSnapshot::entries(disk.path()), QStringList{pageName});
    // Each entry of the new page folder, and the folder itself, was once the one that did not fit.
    QCOMPARE(failures, FolderSnapshot::take(disk.path() + u"/"_s + pageName).size() + 1);
}

void TestPageFolder::plainFileWhereTheIconsFolderMustGo()
{
    TmpfsMount disk(4 * 1024 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(u"the fixture needs a tmpfs mount, which failed: "_s + disk.errorString()));
    QVERIFY(sampleProfile()->saveToBaseFolder(disk.path(), pageName));
    const auto before = FolderSnapshot::take(disk.path());

    // The moment the save writes the profile file into its new folder, something else puts a plain
    // file where that folder's icons folder must go.
    std::atomic<bool> planted = false;
    OpenHook hook(disk.path(), [&planted](const QString& opened) {
        const QFileInfo info(opened);
        // Only a rizava.xml opened in a folder not named Start.rizava counts: the new folder the
        // save is building, not the existing page.
        if (info.fileName() != u"rizava.xml"_s || info.dir().dirName() == pageName)
            return;
        const QByteArray icons = QFile::encodeName(info.dir().filePath(u"icons"_s));
        // mknod with S_IFREG makes an empty regular file at the icons path; if something already
        // stands there it fails and planted stays false.
        if (::mknod(icons.constData(), S_IFREG | 0644, 0) == 0)
            planted = true;
    });
    if (!hook.isActive())
        QSKIP(qPrintable(u"the fixture needs file access permission events: "_s + hook.errorString()));

    auto profile = editedProfile(u"/elsewhere"_s);
    const ProfileState state(*profile);
    QVERIFY(!profile->saveToBaseFolder(disk.path(), pageName));
    // planted shows the hook really fired, so the refusal came from the planted file.
    QVERIFY(planted);
    QVERIFY(ProfileState(*profile) == state);
    QCOMPARE(FolderSnapshot::take(disk.path()), before);
}

void TestPageFolder::failedIconWrite()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // A first save gives a complete page that the failing save must leave as it is.
    QVERIFY(sampleProfile()->saveToBaseFolder(base.path(), pageName));
    const auto before = FolderSnapshot::take(base.path());

    // A plain file name the file system refuses: longer than any name it can store.
    auto profile = editedProfile(base.path());
    profile->orbels()->last()->links()->first()->setIconFilename(QString(300, u'x') + u".png"_s);
    const ProfileState state(*profile);
    QString reason;
    QVERIFY(!profile->saveToBaseFolder(base.path(), pageName, &reason));
    // The reason names the icon file, then the link and the orbel by their titles, then the
    // system's cause.
    QCOMPARE(reason, u"cannot write the icon \"%1.png\" of the link \"c\" in the orbel \"Tools\": a file "
                     u"name is too long"_s.arg(QString(300, u'x')));
    QVERIFY(ProfileState(*profile) == state);
    QCOMPARE(FolderSnapshot::take(base.path()), before);
}

void TestPageFolder::immovableFileAtThePagePath()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString page = base.filePath(pageName);
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("a plain file where the page folder must go");
    file.close();
    // A file with the immutable flag can be neither removed nor renamed, so the save cannot clear
    // the page path.
    ImmutableFlag immutable(page);
    if (!immutable.isSet())
        QSKIP("the immutable flag needs root and a file system that supports it");
    const auto before = FolderSnapshot::take(base.path());

    auto profile = editedProfile(u"/elsewhere"_s);
    const ProfileState state(*profile);
    QVERIFY(!profile->saveToBaseFolder(base.path(), pageName));
    QVERIFY(ProfileState(*profile) == state);
    QCOMPARE(FolderSnapshot::take(base.path()), before);
}

void TestPageFolder::longestIconFileNamesSave_data()
{
    QTest::addColumn<QString>("iconFilename");
    // 246 + 4 and 251 + 4 ASCII characters are 250 and 255 bytes; in the third row 123 two-byte
    // characters plus ".png" are also 250 bytes, as the limit counts encoded bytes, not
    // characters.
    QTest::newRow("250 bytes") << QString(246, u'n') + u".png"_s;
    QTest::newRow("255 bytes, the limit") << QString(251, u'n') + u".png"_s;
    // Two bytes a character in UTF-8: 125 characters are 250 bytes.
    QTest::newRow("250 bytes of two-byte characters") << QString(123, u'\u00e9') + u".png"_s;
}

// The icon is written through a temporary file of its own; that file's name must not grow with the
// icon's.
void TestPageFolder::longestIconFileNamesSave()
{
    QFETCH(QString, iconFilename);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    auto profile = sampleProfile();
    // Only the first link is renamed, so icons must hold icon_2.png, icon_3.png and the long name,
    // with no temporary file left over.
    profile->orbels()->first()->links()->first()->setIconFilename(iconFilename);
    QString reason;
    QVERIFY2(profile->saveToBaseFolder(base.path(), pageName, &reason), qPrintable(reason));
    const QString iconPath = base.filePath(pageName) + u"/icons/"_s + iconFilename;
    QCOMPARE(QImage(iconPath).pixel(0, 0), qRgb(200, 0, 0));
    QCOMPARE(FolderSnapshot::entries(base.filePath(pageName) + u"/icons"_s),
             (QStringList{u"icon_2.png"_s, u"icon_3.png"_s, iconFilename}));
}

// Blank values, an absent icon file name and leading blanks are what the profile file cannot hold as
// they are: the page must show the values the profile file gives back, not the ones in memory.
void TestPageFolder::scriptHoldsWhatTheProfileFileReadsBack()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    auto profile = sampleProfile();
    // A blank profile title reads back as the default title, and an empty orbel title as
    // "orbelName".
    profile->setTitle(u"  "_s);
    profile->orbels()->first()->setTitle(u""_s);
    const auto links = profile->orbels()->first()->links();
    // A title of only a newline reads back as "linkName"; leading blanks are dropped, so "
    // leading" gives "leading".
    links->at(0)->setTitle(u"\n"_s);
    links->at(0)->setUrl(QString());
    // Without a picture of its own, a link without a name keeps none: the file writes "default.png".
    links->at(0)->setIcon(Link::defaultIcon());
    links->at(0)->setIconFilename(QString());
    links->at(1)->setTitle(u"  leading"_s);
    // A URL with entity-like text, a bare & and quotes reads back exactly, so escaping on write
    // and decoding on read match.
    links->at(1)->setUrl(u"HTML &lt;b&gt; & \"x\""_s);
    QVERIFY(profile->saveToBaseFolder(base.path(), pageName));

    const auto reread = OrbelProfile::fromPageFolder(base.path(), pageName);
    QVERIFY(reread);
    QCOMPARE(reread->title(), u"My Favorite Websites"_s);
    QCOMPARE(reread->orbels()->first()->title(), u"orbelName"_s);
    const auto readLinks = reread->orbels()->first()->links();
    QCOMPARE(readLinks->at(0)->title(), u"linkName"_s);
    QCOMPARE(readLinks->at(0)->iconFilename(), u"default.png"_s);
    QCOMPARE(readLinks->at(1)->title(), u"leading"_s);
    QCOMPARE(readLinks->at(1)->url(), u"HTML &lt;b&gt; & \"x\""_s);
    QCOMPARE(fileBytes(base.filePath(pageName) + u"/rizava.js"_s), PageScript::forProfile(*reread));
}

QTEST_GUILESS_MAIN(TestPageFolder)
#include "tst_PageFolder.moc"
