#include "FolderSnapshot.h"
#include "PageFolderFixture.h"
#include "TmpfsMount.h"
#include "ToolProcess.h"
#include "imaging/ImageOps.h"
#include "model/Link.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

static bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

static QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An old page folder at base/page.rizava, with a file of the user's own that only it has.
static QString makeOldPage(const QString& base)
{
    const QString page = PageFolderFixture::make(base, QStringLiteral("page.rizava"),
                                                 QStringLiteral("<Profile title=\"Old\">\n\n\n</Profile>\n"));
    if (page.isNull() || !writeFile(page + QStringLiteral("/notes.txt"), "mine"))
        return QString();
    return page;
}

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
};

// show's own output, given back to build, comes back from show unchanged, "<>&\ and all.
void TestBuild::showPrintsWhatBuildWasGiven()
{
    const QByteArray json =
        QStringLiteral("{\"title\": \"Say \\\"hi\\\" <b>&amp;</b> \\\\ \u00e9\", \"orbels\": [{\"title\": "
                       "\"A > B\", \"links\": [{\"title\": \"\U0001F600 \\\"quoted\\\"\", \"url\": "
                       "\"http://e.example/?q=<x>&y=\\\"1\\\"\", \"iconFilename\": \"icon_1.png\", "
                       "\"icon\": {\"width\": 80, \"height\": 80, \"default\": false}}, {\"title\": "
                       "\"second\", \"url\": \"http://f.example/\", \"iconFilename\": \"icon_2.png\", "
                       "\"icon\": {\"width\": 80, \"height\": 80, \"default\": false}}]}, {\"title\": "
                       "\"Empty\", \"links\": []}]}\n")
            .toUtf8();
    QTemporaryDir base;
    QVERIFY(writeFile(base.filePath(QStringLiteral("page.json")), json));

    const ToolRun build = runTool({QStringLiteral("build"), base.filePath(QStringLiteral("page.json")),
                                   base.filePath(QStringLiteral("first.rizava"))});
    QCOMPARE(build.err, QByteArray());
    QCOMPARE(build.exitCode, 0);
    QCOMPARE(build.out, QByteArray());
    const ToolRun show = runTool({QStringLiteral("show"), base.filePath(QStringLiteral("first.rizava"))});
    QCOMPARE(show.exitCode, 0);
    QCOMPARE(QString::fromUtf8(show.out), QString::fromUtf8(json));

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

    QTest::newRow("missing") << QByteArray("{\"icon\": {\"width\": 5, \"height\": 5, \"default\": false}}");
    QTest::newRow("null") << QByteArray(
        "{\"title\": null, \"url\": null, \"iconFilename\": null, \"icon\": null}");
}

// Absent values are written as the file writes absent values: the defaults come back, the icon read from
// the file the default name names.
void TestBuild::missingValuesAreAbsentAndIconIsIgnored()
{
    QFETCH(QByteArray, link);
    QTemporaryDir base;
    QVERIFY(writeFile(base.filePath(QStringLiteral("page.json")),
                      "{\"title\": \"T\", \"orbels\": [{\"links\": [" + link + "]}]}"));

    const ToolRun build = runTool({QStringLiteral("build"), base.filePath(QStringLiteral("page.json")),
                                   base.filePath(QStringLiteral("page.rizava"))});
    QCOMPARE(build.exitCode, 0);
    const ToolRun show = runTool({QStringLiteral("show"), base.filePath(QStringLiteral("page.rizava"))});

    QCOMPARE(show.exitCode, 0);
    QCOMPARE(
        QString::fromUtf8(show.out),
        QStringLiteral("{\"title\": \"T\", \"orbels\": [{\"title\": \"orbelName\", \"links\": [{\"title\": "
                       "\"linkName\", \"url\": \"%1\", \"iconFilename\": \"default.png\", \"icon\": "
                       "{\"width\": 80, \"height\": 80, \"default\": false}}]}]}\n")
            .arg(Link::placeholderUrl));
    // The default icon, saved under the name the profile file gives the link, so the page shows it too.
    QCOMPARE(QImage(base.filePath(QStringLiteral("page.rizava/icons/default.png")))
                 .convertToFormat(QImage::Format_ARGB32),
             Link::defaultIcon().convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(QDir(base.filePath(QStringLiteral("page.rizava/icons"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("default.png")});
}

void TestBuild::iconFileIsPolishedIntoTheLinksIcon()
{
    QTemporaryDir jsonFolder;
    QTemporaryDir elsewhere;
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

    const QImage expected = ImageOps::polishLinkIcon(photo);
    QVERIFY(!expected.isNull());
    const QImage written(elsewhere.filePath(QStringLiteral("page.rizava/icons/icon_7.png")));
    QCOMPARE(written.size(), expected.size());
    QCOMPARE(written.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    const ToolRun show = runTool({QStringLiteral("show"), elsewhere.filePath(QStringLiteral("page.rizava"))});
    QVERIFY(show.out.contains(QStringLiteral("\"icon\": {\"width\": %1, \"height\": %2, \"default\": false}")
                                  .arg(expected.width())
                                  .arg(expected.height())
                                  .toUtf8()));
}

void TestBuild::unreadableInputSavesNothing_data()
{
    QTest::addColumn<QByteArray>("json");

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
    QTest::newRow("no JSON file") << QByteArray();
}

void TestBuild::unreadableInputSavesNothing()
{
    QFETCH(QByteArray, json);
    QTemporaryDir base;
    const QString jsonPath = base.filePath(QStringLiteral("page.json"));
    if (!json.isNull())
        QVERIFY(writeFile(jsonPath, json));
    const QString oldPage = makeOldPage(base.path());
    QVERIFY(!oldPage.isNull());
    const auto before = FolderSnapshot::take(base.path());

    for (const QString& target : {QStringLiteral("new.rizava"), QStringLiteral("page.rizava")}) {
        const ToolRun run = runTool({QStringLiteral("build"), jsonPath, base.filePath(target)});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith("cannot read ") || run.err.startsWith(jsonPath.toUtf8() + ": "), run.err);
        QCOMPARE(FolderSnapshot::take(base.path()), before);
    }
}

void TestBuild::failedSave_data()
{
    QTest::addColumn<QString>("target");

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

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             QByteArray("save failed: the page folder's place is not a folder or its name is not usable\n"));
    QCOMPARE(FolderSnapshot::take(base.path()), before);
}

void TestBuild::failedSaveOnReadOnlyDiskKeepsOldPage()
{
    TmpfsMount disk(1024 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.errorString()));
    QTemporaryDir jsonFolder;
    QVERIFY(
        writeFile(jsonFolder.filePath(QStringLiteral("page.json")), "{\"title\": \"New\", \"orbels\": []}"));
    QVERIFY(!makeOldPage(disk.path()).isNull());
    QVERIFY(disk.remountReadOnly());
    const auto before = FolderSnapshot::take(disk.path());

    const ToolRun run = runTool({QStringLiteral("build"), jsonFolder.filePath(QStringLiteral("page.json")),
                                 disk.path() + QStringLiteral("/page.rizava")});

    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("save failed: ") && run.err.endsWith(": the file system is read-only\n"),
             run.err);
    QCOMPARE(FolderSnapshot::take(disk.path()), before);
}

void TestBuild::failedSaveSaysWhy_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("iconFilename");
    QTest::addColumn<QByteArray>("reason");
    const QString longName = QString(300, QLatin1Char('n')) + QStringLiteral(".png");
    QTest::newRow("full disk") << QStringLiteral("full") << QStringLiteral("icon_1.png")
                               << QByteArray(": the disk is full\n");
    QTest::newRow("no inodes") << QStringLiteral("inodes") << QStringLiteral("icon_1.png")
                               << QByteArray(": the disk has no room for more files (no free inodes)\n");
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
    QVERIFY(PageFolderFixture::solidImage(60, 0xff00aa00).save(inputs.filePath(QStringLiteral("green.png"))));
    QVERIFY(writeFile(inputs.filePath(QStringLiteral("page.json")),
                      "{\"title\": \"T\", \"orbels\": [{\"title\": \"Mine\", \"links\": ["
                      "{\"title\": \"First\", \"url\": \"http://a.test/\", \"iconFilename\": \"first.png\", "
                      "\"iconFile\": \"green.png\"}, "
                      "{\"title\": \"Second\", \"url\": \"http://b.test/\", \"iconFilename\": \"" +
                          iconFilename.toUtf8() + "\", \"iconFile\": \"green.png\"}]}]}"));
    QVERIFY(!makeOldPage(disk.path()).isNull());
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
    QVERIFY2(run.err.contains("of link 1 of orbel 1: pipe.png cannot be opened: not a regular file"),
             run.err.constData());
    QCOMPARE(FolderSnapshot::take(base.path()), before);
}

QTEST_GUILESS_MAIN(TestBuild)
#include "tst_BuildCommand.moc"
