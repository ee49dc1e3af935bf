/*
 * Runs the command-line tool's "build" and "show" commands as separate processes and checks their
 * exit codes, their output streams and the files they leave behind. Each test writes JSON input
 * into a QTemporaryDir and calls runTool with the arguments and, for some tests, a working folder.
 * It then compares stderr, stdout and a FolderSnapshot taken before and after the run, so a failed
 * build is shown to leave the disk exactly as it was. The tests expect exit code 0 on success, 2
 * for unreadable input or a target that is not a page folder, and 1 for a save that fails while
 * writing. Tests that need a full, inode-starved or read-only disk use a TmpfsMount and are
 * skipped when it cannot be mounted.
 */
#include "FolderSnapshot.h"
#include "PageFolderFixture.h"
#include "TmpfsMount.h"
#include "ToolProcess.h"
#include "imaging/ImageOps.h"
#include "model/Link.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Succeeds only if the file opens for writing, is truncated and takes every byte, so a short write
// fails the QVERIFY around the call instead of leaving a partial fixture.
static bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Yields an empty array, not an error, when the file cannot be opened, so callers see only the
// bytes that were read.
static QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An old page folder at base/page.rizava, with a file of the user's own that only it has.
static QString makeOldPage(const QString& base)
{
    // A null string means either the fixture folder or the extra notes.txt could not be written;
    // every caller checks isNull before relying on the page.
    const QString page = PageFolderFixture::make(base, QStringLiteral("page.rizava"),
                                                 QStringLiteral("<Profile title=\"Old\">\n\n\n</Profile>\n"));
    if (page.isNull() || !writeFile(page + QStringLiteral("/notes.txt"), "mine"))
        return QString();
    return page;
}

// The pictures the table below gives its links: distinct, and none of them the default icon.
static QImage tablePicture(int index)
{
    // The index must be 0, 1 or 2. The table's -1 ("no picture") is never passed here, because
    // callers check for a non-negative index or use Link::defaultIcon instead.
    static const QList<QRgb> colours{qRgb(200, 30, 30), qRgb(30, 160, 60), qRgb(40, 60, 210)};
    return PageFolderFixture::solidImage(60, colours.at(index));
}

// Bringing both sides to one format makes a QImage comparison depend on pixels alone, not on the
// format a PNG happened to load in.
static QImage argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Each private slot is a test, and each _data slot supplies the rows that the slot of the same
// name reads through QFETCH.
class TestBuild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showPrintsWhatBuildWasGiven();
    void missingValuesAreAbsentAndIconIsIgnored_data();
    void missingValuesAreAbsentAndIconIsIgnored();
    void iconFileIsPolishedIntoTheLinksIcon();
    void unreadableInputSavesNothing_data();
    void unreadableInputSavesNothing();
    void failedSave_data();
    void failedSave();
    void failedSaveOnReadOnlyDiskKeepsOldPage();
    void failedSaveSaysWhy_data();
    void failedSaveSaysWhy();
    void iconFileThatIsAPipeIsRefusedAtOnce();
    void everyLinkKeepsItsOwnPicture_data();
    void everyLinkKeepsItsOwnPicture();
    void whatIsNotAPageIsNeverReplaced_data();
    void whatIsNotAPageIsNeverReplaced();
    void thePageFolderNameEndsInRizava_data();
    void thePageFolderNameEndsInRizava();
};

// show's own output, given back to build, comes back from show unchanged, "<>&\ and all.
void TestBuild::showPrintsWhatBuildWasGiven()
{
    // The text is laid out exactly as show prints it, trailing newline included. It carries
    // escaped quotes, a backslash, markup characters and non-ASCII text. Its links have no
    // iconFile and default icon metadata, and the last orbel is empty, so every one of these must
    // survive build and then be reprinted byte for byte.
    const QByteArray json =
        QStringLiteral("{\"title\": \"Say \\\"hi\\\" <b>&amp;</b> \\\\ \u00e9\", \"orbels\": [{\"title\": "
                       "\"A > B\", \"links\": [{\"title\": \"\U0001F600 \\\"quoted\\\"\", \"url\": "
                       "\"http://e.example/?q=<x>&y=\\\"1\\\"\", \"iconFilename\": \"icon_1.png\", "
                       "\"icon\": {\"width\": 80, \"height\": 80, \"default\": true}}, {\"title\": "
                       "\"second\", \"url\": \"http://f.example/\", \"iconFilename\": \"icon_2.png\", "
                       "\"icon\": {\"width\": 80, \"height\": 80, \"default\": true}}]}, {\"title\": "
                       "\"Empty\", \"links\": []}]}\n")
            .toUtf8();
    QTemporaryDir base;
    QVERIFY(writeFile(base.filePath(QStringLiteral("page.json")), json));

    // A successful build must be silent on both streams; any warning would fail the first
    // QCOMPARE.
    const ToolRun build = runTool({QStringLiteral("build"), base.filePath(QStringLiteral("page.json")),
                                   base.filePath(QStringLiteral("first.rizava"))});
    QCOMPARE(build.err, QByteArray());
    QCOMPARE(build.exitCode, 0);
    QCOMPARE(build.out, QByteArray());
    const ToolRun show = runTool({QStringLiteral("show"), base.filePath(QStringLiteral("first.rizava"))});
    QCOMPARE(show.exitCode, 0);
    // Both sides are compared as QString so that a mismatch is reported as readable text rather
    // than raw bytes.
    QCOMPARE(QString::fromUtf8(show.out), QString::fromUtf8(json));

    // Second round: feeding show's output back into build must give a byte-identical rizava.xml,
    // so the same input always builds the same file.
    QVERIFY(writeFile(base.filePath(QStringLiteral("shown.json")), show.out));
    const ToolRun again = runTool({QStringLiteral("build"), base.filePath(QStringLiteral("shown.json")),
                                   base.filePath(QStringLiteral("second.rizava"))});
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(readFile(base.filePath(QStringLiteral("second.rizava/rizava.xml"))),
             readFile(base.filePath(QStringLiteral("first.rizava/rizava.xml"))));
}

void TestBuild::missingValuesAreAbsentAndIconIsIgnored_data()
{
    QTest::addColumn<QByteArray>("link");

    // The "missing" row has no title, url or iconFilename, and its icon object claims a 5 by 5
    // non-default picture; the test expects that metadata to be ignored and 80 by 80 default to
    // come back.
    QTest::newRow("missing") << QByteArray("{\"icon\": {\"width\": 5, \"height\": 5, \"default\": false}}");
    // The same link written with explicit nulls must build exactly as if the keys were absent.
    QTest::newRow("null") << QByteArray(
        "{\"title\": null, \"url\": null, \"iconFilename\": null, \"icon\": null}");
}

// Absent values are written as the file writes absent values: the defaults come back, and the default
// icon, read from the file the default name names, is the default image again.
void TestBuild::missingValuesAreAbsentAndIconIsIgnored()
{
    // The orbel is given no title, so the orbel's default title is checked alongside the link's
    // defaults.
    QFETCH(QByteArray, link);
    QTemporaryDir base;
    QVERIFY(writeFile(base.filePath(QStringLiteral("page.json")),
                      "{\"title\": \"T\", \"orbels\": [{\"links\": [" + link + "]}]}"));

    const ToolRun build = runTool({QStringLiteral("build"), base.filePath(QStringLiteral("page.json")),
                                   base.filePath(QStringLiteral("page.rizava"))});
    QCOMPARE(build.exitCode, 0);
    const ToolRun show = runTool({QStringLiteral("show"), base.filePath(QStringLiteral("page.rizava"))});

    QCOMPARE(show.exitCode, 0);
    // Expected defaults, traced: orbel title "orbelName", link title "linkName", url
    // Link::placeholderUrl, icon file "default.png" flagged as the 80 by 80 default.
    QCOMPARE(
        QString::fromUtf8(show.out),
        QStringLiteral("{\"title\": \"T\", \"orbels\": [{\"title\": \"orbelName\", \"links\": [{\"title\": "
                       "\"linkName\", \"url\": \"%1\", \"iconFilename\": \"default.png\", \"icon\": "
                       "{\"width\": 80, \"height\": 80, \"default\": true}}]}]}\n")
            .arg(Link::placeholderUrl));
    // The default icon, saved under the name the profile file gives the link, so the page shows it too.
    QCOMPARE(QImage(base.filePath(QStringLiteral("page.rizava/icons/default.png")))
                 .convertToFormat(QImage::Format_ARGB32),
             Link::defaultIcon().convertToFormat(QImage::Format_ARGB32));
    // QDir::Hidden is included so that a leftover hidden temporary would also fail the check; only
    // default.png may be there.
    QCOMPARE(QDir(base.filePath(QStringLiteral("page.rizava/icons"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("default.png")});
}

void TestBuild::iconFileIsPolishedIntoTheLinksIcon()
{
    QTemporaryDir jsonFolder;
    QTemporaryDir elsewhere;
    // A 300 by 200 transparent picture with an off-centre opaque rectangle gives the tool
    // something whose polished form differs from the input.
    QImage photo(300, 200, QImage::Format_ARGB32);
    photo.fill(Qt::transparent);
    {
        QPainter painter(&photo);
        painter.fillRect(40, 20, 200, 120, QColor(200, 30, 30));
    }
    QVERIFY(QDir(jsonFolder.path()).mkdir(QStringLiteral("pictures")));
    QVERIFY(photo.save(jsonFolder.filePath(QStringLiteral("pictures/photo.png"))));
    QVERIFY(writeFile(
        jsonFolder.filePath(QStringLiteral("page.json")),
        "{\"title\": \"T\", \"orbels\": [{\"title\": \"O\", \"links\": [{\"title\": \"L\", \"url\": "
        "\"http://e.example/\", \"iconFilename\": \"icon_7.png\", \"iconFile\": "
        "\"pictures/photo.png\"}]}]}"));

    // The image path is taken from the JSON file's folder, not from where the tool runs.
    const ToolRun build = runTool({QStringLiteral("build"), jsonFolder.filePath(QStringLiteral("page.json")),
                                   elsewhere.filePath(QStringLiteral("page.rizava"))},
                                  elsewhere.path());
    QCOMPARE(build.err, QByteArray());
    QCOMPARE(build.exitCode, 0);

    // The expected icon is computed in-process with the same ImageOps::polishLinkIcon, so the test
    // checks that the tool applies that transformation without hard-coding its result. The isNull
    // check stops two null images from comparing equal.
    const QImage expected = ImageOps::polishLinkIcon(photo);
    QVERIFY(!expected.isNull());
    const QImage written(elsewhere.filePath(QStringLiteral("page.rizava/icons/icon_7.png")));
    QCOMPARE(written.size(), expected.size());
    QCOMPARE(written.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    const ToolRun show = runTool({QStringLiteral("show"), elsewhere.filePath(QStringLiteral("page.rizava"))});
    // show must report the polished size, not the 300 by 200 source, and mark the icon as not the
    // default.
    QVERIFY(show.out.contains(QStringLiteral("\"icon\": {\"width\": %1, \"height\": %2, \"default\": false}")
                                  .arg(expected.width())
                                  .arg(expected.height())
                                  .toUtf8()));
}

void TestBuild::unreadableInputSavesNothing_data()
{
    QTest::addColumn<QByteArray>("json");

    // Each row breaks the input in one way: malformed JSON, the wrong top-level type, missing or
    // mistyped orbels or links, a value of the wrong type, an iconFile that is absent or not an
    // image, and no JSON file at all.
    QTest::newRow("not JSON") << QByteArray("{\"title\": ");
    QTest::newRow("an array") << QByteArray("[]");
    QTest::newRow("no orbels") << QByteArray("{\"title\": \"T\"}");
    QTest::newRow("orbels not an array") << QByteArray("{\"orbels\": {}}");
    QTest::newRow("orbel not an object") << QByteArray("{\"orbels\": [1]}");
    QTest::newRow("orbel without links") << QByteArray("{\"orbels\": [{\"title\": \"O\"}]}");
    QTest::newRow("title a number") << QByteArray("{\"title\": 5, \"orbels\": []}");
    QTest::newRow("url an array") << QByteArray("{\"orbels\": [{\"links\": [{\"url\": []}]}]}");
    QTest::newRow("missing image") << QByteArray(
        "{\"orbels\": [{\"links\": [{\"iconFile\": \"nowhere.png\"}]}]}");
    QTest::newRow("image not an image")
        << QByteArray("{\"orbels\": [{\"links\": [{\"iconFile\": \"page.json\"}]}]}");
    // A null QByteArray, unlike an empty one, tells the test body not to write page.json at all.
    QTest::newRow("no JSON file") << QByteArray();
}

void TestBuild::unreadableInputSavesNothing()
{
    QFETCH(QByteArray, json);
    QTemporaryDir base;
    const QString jsonPath = base.filePath(QStringLiteral("page.json"));
    // isNull rather than isEmpty is used, so only the "no JSON file" row skips writing.
    if (!json.isNull())
        QVERIFY(writeFile(jsonPath, json));
    const QString oldPage = makeOldPage(base.path());
    QVERIFY(!oldPage.isNull());
    const auto before = FolderSnapshot::take(base.path());

    // Both a fresh target and the existing old page are tried. Neither may change anything, which
    // shows the input is rejected before anything is written or replaced.
    for (const QString& target : {QStringLiteral("new.rizava"), QStringLiteral("page.rizava")}) {
        const ToolRun run = runTool({QStringLiteral("build"), jsonPath, base.filePath(target)});
        QCOMPARE(run.exitCode, 2);
        // The message starts with "cannot read " for a file that cannot be read, or with the JSON
        // path and ": " for content that is wrong.
        QVERIFY2(run.err.startsWith("cannot read ") || run.err.startsWith(jsonPath.toUtf8() + ": "), run.err);
        QCOMPARE(FolderSnapshot::take(base.path()), before);
    }
}

void TestBuild::failedSave_data()
{
    QTest::addColumn<QString>("target");

    // The targets are relative and the tool runs in base. One has a missing parent folder and one
    // has a regular file as its parent.
    QTest::newRow("base missing") << QStringLiteral("missing/page.rizava");
    QTest::newRow("base a file") << QStringLiteral("page.json/page.rizava");
}

void TestBuild::failedSave()
{
    QFETCH(QString, target);
    QTemporaryDir base;
    QVERIFY(writeFile(base.filePath(QStringLiteral("page.json")), "{\"title\": \"T\", \"orbels\": []}"));
    const auto before = FolderSnapshot::take(base.path());

    const ToolRun run =
        runTool({QStringLiteral("build"), base.filePath(QStringLiteral("page.json")), target}, base.path());

    // Exit code 1 marks a failure while saving, as opposed to the 2 used for bad input.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             QByteArray("save failed: the page folder's place is not a folder or its name is not usable\n"));
    QCOMPARE(FolderSnapshot::take(base.path()), before);
}

void TestBuild::failedSaveOnReadOnlyDiskKeepsOldPage()
{
    TmpfsMount disk(1024 * 1024);
    // When the mount cannot be made, the test is skipped with the mount's own reason instead of
    // failing.
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.errorString()));
    QTemporaryDir jsonFolder;
    QVERIFY(
        writeFile(jsonFolder.filePath(QStringLiteral("page.json")), "{\"title\": \"New\", \"orbels\": []}"));
    QVERIFY(!makeOldPage(disk.path()).isNull());
    // The old page is written before the remount, so the read-only disk already holds a page that
    // the build would have to replace.
    QVERIFY(disk.remountReadOnly());
    const auto before = FolderSnapshot::take(disk.path());

    const ToolRun run = runTool({QStringLiteral("build"), jsonFolder.filePath(QStringLiteral("page.json")),
                                 disk.path() + QStringLiteral("/page.rizava")});

    QCOMPARE(run.exitCode, 1);
    // Only the start and end of the message are fixed; the middle may name whichever path failed.
    QVERIFY2(run.err.startsWith("save failed: ") && run.err.endsWith(": the file system is read-only\n"),
             run.err);
    QCOMPARE(FolderSnapshot::take(disk.path()), before);
}

void TestBuild::failedSaveSaysWhy_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("iconFilename");
    QTest::addColumn<QByteArray>("reason");
    // The name is 300 'n' characters plus ".png", 304 in all, longer than the 255-byte name limit
    // of common Linux file systems.
    const QString longName = QString(300, QLatin1Char('n')) + QStringLiteral(".png");
    // The setup column chooses how the disk is made to fail; the long-name row leaves it empty and
    // fails through its name alone.
    QTest::newRow("full disk") << QStringLiteral("full") << QStringLiteral("icon_1.png")
                               << QByteArray(": the disk is full\n");
    QTest::newRow("no inodes") << QStringLiteral("inodes") << QStringLiteral("icon_1.png")
                               << QByteArray(": the disk has no room for more files (no free inodes)\n");
    // For this row the reason is the whole message, naming the icon, its link and its orbel, so
    // endsWith below pins it completely.
    QTest::newRow("icon name too long")
        << QString() << longName
        << "save failed: cannot write the icon \"" + longName.toUtf8() +
               "\" of the link \"Second\" in the orbel \"Mine\": a file name is too long\n";
}

// The window keeps its one alert; the tool says what failed and why.
void TestBuild::failedSaveSaysWhy()
{
    QFETCH(QString, setup);
    QFETCH(QString, iconFilename);
    QFETCH(QByteArray, reason);
    TmpfsMount disk(1024 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.errorString()));
    QTemporaryDir inputs;
    // Both links use the same source picture, and the failing name belongs to the second link. The
    // failure therefore comes after another icon of the same build, and the snapshot check shows
    // nothing of that build is left.
    QVERIFY(PageFolderFixture::solidImage(60, 0xff00aa00).save(inputs.filePath(QStringLiteral("green.png"))));
    QVERIFY(writeFile(inputs.filePath(QStringLiteral("page.json")),
                      "{\"title\": \"T\", \"orbels\": [{\"title\": \"Mine\", \"links\": ["
                      "{\"title\": \"First\", \"url\": \"http://a.test/\", \"iconFilename\": \"first.png\", "
                      "\"iconFile\": \"green.png\"}, "
                      "{\"title\": \"Second\", \"url\": \"http://b.test/\", \"iconFilename\": \"" +
                          iconFilename.toUtf8() + "\", \"iconFile\": \"green.png\"}]}]}"));
    QVERIFY(!makeOldPage(disk.path()).isNull());
    // The disk is filled or its inodes capped only after the old page exists, so the old page is
    // intact and the build's own writes are what run out of room.
    if (setup == QLatin1String("full"))
        QVERIFY(disk.fill(QStringLiteral("filler")));
    if (setup == QLatin1String("inodes"))
        QVERIFY(disk.limitInodes(disk.usedInodes() + 3));
    const auto before = FolderSnapshot::take(disk.path());

    const ToolRun run = runTool({QStringLiteral("build"), inputs.filePath(QStringLiteral("page.json")),
                                 disk.path() + QStringLiteral("/page.rizava")});

    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("save failed: ") && run.err.endsWith(reason), run.err.constData());
    QCOMPARE(FolderSnapshot::take(disk.path()), before);
}

void TestBuild::iconFileThatIsAPipeIsRefusedAtOnce()
{
    QTemporaryDir inputs;
    // A named pipe called pipe.png is used. Opening a FIFO for reading blocks until a writer
    // appears, so the tool must refuse it by file type without trying to read it.
    QCOMPARE(::mkfifo(QFile::encodeName(inputs.filePath(QStringLiteral("pipe.png"))).constData(), 0644), 0);
    QVERIFY(writeFile(
        inputs.filePath(QStringLiteral("page.json")),
        "{\"title\": \"T\", \"orbels\": [{\"title\": \"O\", \"links\": [{\"title\": \"L\", "
        "\"url\": \"http://a.test/\", \"iconFilename\": \"i.png\", \"iconFile\": \"pipe.png\"}]}]}"));
    QTemporaryDir base;
    QVERIFY(!makeOldPage(base.path()).isNull());
    const auto before = FolderSnapshot::take(base.path());

    const ToolRun run = runTool({QStringLiteral("build"), inputs.filePath(QStringLiteral("page.json")),
                                 base.filePath(QStringLiteral("page.rizava"))});

    QCOMPARE(run.exitCode, 2);
    // It is an input error (exit 2), and the message locates it by 1-based link and orbel
    // positions.
    QVERIFY2(run.err.contains("of link 1 of orbel 1: pipe.png cannot be opened: not a regular file"),
             run.err.constData());
    QCOMPARE(FolderSnapshot::take(base.path()), before);
}

void TestBuild::everyLinkKeepsItsOwnPicture_data()
{
    // Each link's "iconFilename" (a null string: none given), its picture (an index of tablePicture, -1
    // for none: the default image), and the name show gives back for it.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("pictures");
    QTest::addColumn<QStringList>("expected");
    const QString none;
    const QString def = QStringLiteral("default.png");
    const QString icon1 = QStringLiteral("icon_1.png");
    const QString icon2 = QStringLiteral("icon_2.png");
    const QString icon3 = QStringLiteral("icon_3.png");

    // Worked example: four unnamed links with pictures 0, 1, 0 and none. Picture 0 gets
    // icon_1.png, picture 1 gets icon_2.png, the repeat of picture 0 reuses icon_1.png and the
    // default image gets default.png. With the split at (4+1)/2 = 2, the reuse crosses from orbel
    // A into orbel B.
    QTest::newRow("pictures without names") << QStringList{none, none, none, none} << QList<int>{0, 1, 0, -1}
                                            << QStringList{icon1, icon2, icon1, def};
    const QString shared = QStringLiteral("shared.png");
    // The first link keeps the name; the other two hold different pictures, so they get fresh
    // names icon_1.png and icon_2.png.
    QTest::newRow("a name shared by different pictures")
        << QStringList{shared, shared, shared} << QList<int>{0, 1, 2} << QStringList{shared, icon1, icon2};
    const QString same = QStringLiteral("same.png");
    QTest::newRow("a name shared by the same picture")
        << QStringList{same, same, same} << QList<int>{1, 1, 1} << QStringList{same, same, same};
    // default.png is kept for the default image; the pictures given that name are moved to fresh
    // names.
    QTest::newRow("default.png given to pictures")
        << QStringList{def, def, def} << QList<int>{0, -1, 1} << QStringList{icon1, def, icon2};
    const QString x = QStringLiteral("x.png");
    // Traced: link 0 keeps icon_1.png for the default image. Unnamed link 1 gets icon_2.png. Link
    // 2's icon_1.png holds another picture, so it gets icon_3.png. Link 3 gets default.png. Link 4
    // keeps x.png. Link 5's x.png already holds picture 2, so its default image goes to
    // default.png.
    QTest::newRow("a mix with default images")
        << QStringList{icon1, none, icon1, none, x, x} << QList<int>{-1, 0, 1, -1, 2, -1}
        << QStringList{icon1, icon2, icon3, def, x, def};
    // The unnamed first link gets icon_2.png, not icon_1.png, because names given by any link,
    // even later ones, are reserved before fresh names are chosen.
    QTest::newRow("fresh names skip the names in use")
        << QStringList{none, icon1, icon3} << QList<int>{0, 1, 2} << QStringList{icon2, icon1, icon3};
    // A path with "..", a lone space and an empty but non-null name cannot be used as icon file
    // names, so each link gets a fresh name in order.
    QTest::newRow("names no file can have")
        << QStringList{QStringLiteral("../up.png"), QStringLiteral(" "), QStringLiteral("")}
        << QList<int>{0, 1, 2} << QStringList{icon1, icon2, icon3};
}

// Each link's picture comes back from its own file, whatever names it was given: show says which links
// hold the default image, and the file each name names holds that link's picture.
void TestBuild::everyLinkKeepsItsOwnPicture()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, pictures);
    QFETCH(QStringList, expected);
    QTemporaryDir base;
    for (int n = 0; n < 3; ++n)
        QVERIFY(tablePicture(n).save(base.filePath(QStringLiteral("picture_%1.png").arg(n))));
    // The links go into two orbels, so that names are shared across orbels too.
    QByteArray orbels;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The links are split into two orbels at (size+1)/2. Four or three links split at 2 and
        // six at 3; a single link stays in one orbel, and the closing text written after the loop
        // serves both cases.
        if (i == 0 || i == (names.size() + 1) / 2)
            orbels += i == 0 ? "{\"title\": \"A\", \"links\": [" : "]}, {\"title\": \"B\", \"links\": [";
        else
            orbels += ", ";
        orbels += "{\"title\": \"L" + QByteArray::number(i) + "\", \"url\": \"http://l.test/\"";
        // A null name leaves the key out; an empty non-null name is written as "iconFilename": "".
        if (!names.at(i).isNull())
            orbels += ", \"iconFilename\": \"" + names.at(i).toUtf8() + "\"";
        if (pictures.at(i) >= 0)
            orbels += ", \"iconFile\": \"picture_" + QByteArray::number(pictures.at(i)) + ".png\"";
        orbels += "}";
    }
    QVERIFY(writeFile(base.filePath(QStringLiteral("page.json")),
                      "{\"title\": \"T\", \"orbels\": [" + orbels + "]}]}"));

    const ToolRun build = runTool({QStringLiteral("build"), base.filePath(QStringLiteral("page.json")),
                                   base.filePath(QStringLiteral("page.rizava"))});
    QCOMPARE(build.err, QByteArray());
    QCOMPARE(build.exitCode, 0);
    const ToolRun show = runTool({QStringLiteral("show"), base.filePath(QStringLiteral("page.rizava"))});
    QCOMPARE(show.exitCode, 0);

    // The parse error is checked after the chained call; a failed parse yields an empty array
    // together with the reason to print.
    QJsonParseError error;
    const QJsonArray shownOrbels =
        QJsonDocument::fromJson(show.out, &error).object().value(QStringLiteral("orbels")).toArray();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QList<QJsonObject> links;
    // Links are flattened in document order so that index i lines up with row i of the table.
    for (const QJsonValue orbel : shownOrbels)
        for (const QJsonValue link : orbel[QStringLiteral("links")].toArray())
            links.append(link.toObject());
    QCOMPARE(links.size(), names.size());
    const QString icons = base.filePath(QStringLiteral("page.rizava/icons/"));
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QString name = links.at(i).value(QStringLiteral("iconFilename")).toString();
        QCOMPARE(name, expected.at(i));
        // A link given no picture must be flagged as default and its file must hold
        // Link::defaultIcon; any other link's file must hold its own polished picture.
        const bool standard = pictures.at(i) < 0;
        QCOMPARE(links.at(i).value(QStringLiteral("icon"))[QStringLiteral("default")].toBool(), standard);
        const QImage picture =
            standard ? Link::defaultIcon() : ImageOps::polishLinkIcon(tablePicture(pictures.at(i)));
        QCOMPARE(argb(QImage(icons + name)), argb(picture));
    }
    // The icons folder must hold exactly the distinct expected names, with no file under a
    // rejected or unused name.
    QStringList files = expected;
    files.removeDuplicates();
    files.sort();
    QCOMPARE(FolderSnapshot::entries(icons), files);
}

void TestBuild::whatIsNotAPageIsNeverReplaced_data()
{
    QTest::addColumn<QString>("setup");
    // Each setup is something at the target path that is not a page folder and must be refused.
    QTest::newRow("a folder of other files") << QStringLiteral("files");
    QTest::newRow("an empty folder") << QStringLiteral("empty");
    QTest::newRow("a plain file") << QStringLiteral("file");
    QTest::newRow("a symbolic link to a page folder") << QStringLiteral("link");
    QTest::newRow("a folder whose rizava.xml is a symbolic link") << QStringLiteral("xml link");
}

void TestBuild::whatIsNotAPageIsNeverReplaced()
{
    QFETCH(QString, setup);
    QTemporaryDir base;
    QVERIFY(writeFile(base.filePath(QStringLiteral("page.json")), "{\"title\": \"T\", \"orbels\": []}"));
    const QString target = base.filePath(QStringLiteral("target.rizava"));
    QDir dir(base.path());
    // The "xml link" setup needs a real folder too, to hold the linked rizava.xml.
    if (setup == QLatin1String("files") || setup == QLatin1String("empty") ||
        setup == QLatin1String("xml link"))
        QVERIFY(dir.mkdir(QStringLiteral("target.rizava")));
    if (setup == QLatin1String("files"))
        QVERIFY(writeFile(target + QStringLiteral("/thesis.tex"), "years of work"));
    if (setup == QLatin1String("file"))
        QVERIFY(writeFile(target, "a file of the user's own"));
    // Both link setups need a genuine page to point at; makeOldPage builds base/page.rizava.
    if (setup == QLatin1String("link") || setup == QLatin1String("xml link"))
        QVERIFY(!makeOldPage(base.path()).isNull());
    if (setup == QLatin1String("link"))
        QVERIFY(QFile::link(base.filePath(QStringLiteral("page.rizava")), target));
    if (setup == QLatin1String("xml link")) {
        // The target looks like a page, with an icons folder and a rizava.xml, but that rizava.xml
        // is a link into another page.
        QVERIFY(dir.mkdir(QStringLiteral("target.rizava/icons")));
        QVERIFY(QFile::link(base.filePath(QStringLiteral("page.rizava/rizava.xml")),
                            target + QStringLiteral("/rizava.xml")));
    }
    const auto before = FolderSnapshot::take(base.path());

    const ToolRun run =
        runTool({QStringLiteral("build"), base.filePath(QStringLiteral("page.json")), target});

    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, target.toUtf8() +
                          " is not a page folder (a folder holding rizava.xml): it is left as it "
                          "is, nothing built\n");
    // The snapshot covers base as a whole, so the page that a link points to is checked as well.
    QCOMPARE(FolderSnapshot::take(base.path()), before);
}

void TestBuild::thePageFolderNameEndsInRizava_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("page");
    // Each row gives the argument and the page path expected relative to base.
    QTest::newRow("a name without it") << QStringLiteral("Home") << QStringLiteral("work/Home.rizava");
    QTest::newRow("a name with another dot")
        << QStringLiteral("Home.v2") << QStringLiteral("work/Home.v2.rizava");
    // "." names the working folder itself, so the page is built beside it as base/work.rizava.
    QTest::newRow("the working folder") << QStringLiteral(".") << QStringLiteral("work.rizava");
    QTest::newRow("a name with it") << QStringLiteral("Home.rizava") << QStringLiteral("work/Home.rizava");
}

// As the window's Save As does, the ending is added where it is missing, and the tool says so: the
// working folder, named as ".", stays as it is beside the new page.
void TestBuild::thePageFolderNameEndsInRizava()
{
    QFETCH(QString, argument);
    QFETCH(QString, page);
    QTemporaryDir base;
    QVERIFY(QDir(base.path()).mkdir(QStringLiteral("work")));
    const QString work = base.filePath(QStringLiteral("work"));
    QVERIFY(writeFile(work + QStringLiteral("/page.json"), "{\"title\": \"Ends\", \"orbels\": []}"));
    QVERIFY(writeFile(work + QStringLiteral("/notes.txt"), "mine"));

    // Both the JSON path and the target are relative and are resolved against the work folder.
    const ToolRun run = runTool({QStringLiteral("build"), QStringLiteral("page.json"), argument}, work);

    QCOMPARE(run.exitCode, 0);
    const QString built = base.filePath(page);
    // The notice appears only when the ending was added, and it names the absolute path that was
    // built.
    QCOMPARE(run.err, argument.endsWith(QLatin1String(".rizava"))
                          ? QByteArray()
                          : "building " + built.toUtf8() + ": a page folder's name ends in \".rizava\"\n");
    const ToolRun show = runTool({QStringLiteral("show"), built});
    QCOMPARE(show.out, QByteArray("{\"title\": \"Ends\", \"orbels\": []}\n"));
    // The work folder must keep its own files and gain only the new page when the page was built
    // inside it.
    QStringList kept{QStringLiteral("notes.txt"), QStringLiteral("page.json")};
    if (page.startsWith(QLatin1String("work/")))
        kept.append(page.mid(5));
    kept.sort();
    QCOMPARE(FolderSnapshot::entries(work), kept);
    QCOMPARE(readFile(work + QStringLiteral("/notes.txt")), QByteArray("mine"));
}

// TestBuild is declared in this .cpp file, so its moc output is included below to register the
// Q_OBJECT slots.
QTEST_GUILESS_MAIN(TestBuild)
#include "tst_BuildCommand.moc"
