/*
 * Checks the show command, which prints a page folder as one line of JSON, and how show and review
 * fail on folders they cannot read. Pages are written with PageFolderFixture or saved through
 * OrbelProfile. The tool is run through runTool or directly through QProcess, and its exit code,
 * standard output and standard error are compared. Two cases cap the child's address space with
 * setrlimit in a child process modifier, to show that a shared large icon and an oversized profile
 * file are handled within bounded memory. Every unreadable folder must give exit 2 with
 * loadFailedLine on standard error.
 */
#include "PageFolderFixture.h"
#include "ToolProcess.h"
#include "model/OrbelProfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

class TestShow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsKeysInOrderWithIconsAndEscapes();
    void jsonHoldsEveryValueAsRead();
    void folderArgumentForms_data();
    void folderArgumentForms();
    void sharedLargeIconInBoundedMemory();
    void profileFileOverTheLimitIsRefusedUnread();
    void unreadableFolder_data();
    void unreadableFolder();
};

void TestShow::printsKeysInOrderWithIconsAndEscapes()
{
    QTemporaryDir base;
    // The profile title holds a backslash, a Latin letter and a character outside the BMP. The
    // link title holds entity-escaped quotes and a tab, and the URL holds an escaped ampersand.
    // The expected JSON therefore shows XML entities decoded and JSON escapes applied.
    const QString page = PageFolderFixture::make(
        base.path(), QStringLiteral("page.rizava"),
        QStringLiteral("<Profile title=\"Mine \\ \u00e9 \U0001F600\">\n\n"
                       "<Orbel title=\"News\">\n"
                       "<Link title=\"Daily &quot;Tab&quot;\there\" iconFilename=\"icon_1.png\" "
                       "URL=\"http://news.example/?a=1&amp;b\"/>\n"
                       "<Link title=\"Other\" iconFilename=\"icon_2.png\" URL=\"http://other.example/\"/>\n"
                       "</Orbel>\n"
                       "<Orbel title=\"Empty\">\n"
                       "</Orbel>\n\n"
                       "</Profile>\n"));
    QVERIFY(!page.isNull());
    // Only icon_1.png is written, and the 100 × 100 size the first link reports below comes from
    // this image.
    QVERIFY(PageFolderFixture::writeIcon(page, QStringLiteral("icon_1.png"),
                                         PageFolderFixture::solidImage(100, 0xff336699)));

    const ToolRun run = runTool({QStringLiteral("show"), page});

    // Keys come out in a fixed order: title before orbels, and title, url, iconFilename, icon
    // within a link. An orbel without links still carries an empty links array.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // icon_2.png is missing, so that link still holds the shared default image.
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral(
                 "{\"title\": \"Mine \\\\ \u00e9 \U0001F600\", \"orbels\": [{\"title\": \"News\", \"links\": "
                 "[{\"title\": \"Daily \\\"Tab\\\"\\there\", \"url\": \"http://news.example/?a=1&b\", "
                 "\"iconFilename\": \"icon_1.png\", \"icon\": {\"width\": 100, \"height\": 100, \"default\": "
                 "false}}, {\"title\": \"Other\", \"url\": \"http://other.example/\", \"iconFilename\": "
                 "\"icon_2.png\", \"icon\": {\"width\": 80, \"height\": 80, \"default\": true}}]}, "
                 "{\"title\": \"Empty\", \"links\": []}]}\n"));
}

void TestShow::jsonHoldsEveryValueAsRead()
{
    // Each value mixes characters that JSON or XML must escape: a backslash and quotes, control
    // characters, markup with an entity, a line separator, and a character outside the BMP.
    const QStringList values{
        QStringLiteral("back\\slash and \"quotes\""), QStringLiteral("controls \u0001\u001f\r\n\b\f end"),
        QStringLiteral("<b>&amp; \u2028 \U0001F600 \u00fc</b>"), QStringLiteral("plain")};
    OrbelProfile profile;
    profile.setTitle(values.at(0));
    // One orbel with one link is built for each value, so every value is tried as an orbel title,
    // a link title and a URL tail. The profile title takes the first value.
    for (const QString& value : values) {
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(value);
        auto link = std::make_shared<Link>();
        link->setTitle(value);
        link->setUrl(QStringLiteral("http://example.org/") + value);
        link->setIconFilename(QStringLiteral("icon_1.png"));
        orbel->links()->append(link);
        profile.orbels()->append(orbel);
    }
    QTemporaryDir base;
    QVERIFY(profile.saveToBaseFolder(base.path(), QStringLiteral("page.rizava")));
    // The JSON is compared with what OrbelProfile reads back from the saved folder, not with the
    // list above, so show is held to the library's own reading of the file.
    const auto read = OrbelProfile::fromPageFolder(base.path(), QStringLiteral("page.rizava"));
    QVERIFY(read);

    const ToolRun run = runTool({QStringLiteral("show"), base.filePath(QStringLiteral("page.rizava"))});

    QCOMPARE(run.exitCode, 0);
    QJsonParseError error;
    // A parse failure leaves an empty object, so error is checked before any value is compared.
    const QJsonObject json = QJsonDocument::fromJson(run.out, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(json.value(QStringLiteral("title")).toString(), read->title());
    const QJsonArray orbels = json.value(QStringLiteral("orbels")).toArray();
    QCOMPARE(orbels.size(), read->orbels()->size());
    for (qsizetype i = 0; i < orbels.size(); ++i) {
        const Orbel& orbel = *read->orbels()->at(i);
        QCOMPARE(orbels.at(i)[QStringLiteral("title")].toString(), orbel.title());
        const QJsonArray links = orbels.at(i)[QStringLiteral("links")].toArray();
        QCOMPARE(links.size(), orbel.links()->size());
        // Each orbel holds exactly one link, so only the first link is compared.
        const Link& link = *orbel.links()->at(0);
        QCOMPARE(links.at(0)[QStringLiteral("title")].toString(), link.title());
        QCOMPARE(links.at(0)[QStringLiteral("url")].toString(), link.url());
        QCOMPARE(links.at(0)[QStringLiteral("iconFilename")].toString(), link.iconFilename());
    }
}

void TestShow::folderArgumentForms_data()
{
    QTest::addColumn<QString>("argument");

    QTest::newRow("relative") << QStringLiteral("page.rizava");
    QTest::newRow("trailing slash") << QStringLiteral("page.rizava/");
    QTest::newRow("dot and doubled slashes") << QStringLiteral("./page.rizava//.");
    QTest::newRow("dot dot") << QStringLiteral("other/../page.rizava");
}

// Every spelling of the same folder reads that folder, never a "." inside it.
void TestShow::folderArgumentForms()
{
    QFETCH(QString, argument);
    QTemporaryDir base;
    // The other folder must exist so that "other/../page.rizava" names a real path.
    QVERIFY(QDir(base.path()).mkdir(QStringLiteral("other")));
    QVERIFY(!PageFolderFixture::make(base.path(), QStringLiteral("page.rizava"),
                                     QStringLiteral("<Profile title=\"Found\">\n\n\n</Profile>\n"))
                 .isNull());

    // The tool runs in the base folder, so each relative spelling resolves against it.
    const ToolRun run = runTool({QStringLiteral("show"), argument}, base.path());

    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // A profile with no orbels still yields an empty orbels array.
    QCOMPARE(run.out, QByteArray("{\"title\": \"Found\", \"orbels\": []}\n"));
}

// Sixty links naming one 5000 x 5000 picture (about 100 MB decoded at full size, each time): the tool
// must open the page within an address space of 1 GB, and show every link with the one scaled image.
void TestShow::sharedLargeIconInBoundedMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves far more address space than the limit allows");
#endif
    QTemporaryDir base;
    QString links;
    for (int i = 0; i < 60; ++i)
        links +=
            QStringLiteral("<Link title=\"l%1\" iconFilename=\"big.png\" URL=\"http://a.test/\"/>\n").arg(i);
    const QString page =
        PageFolderFixture::make(base.path(), QStringLiteral("page.rizava"),
                                QStringLiteral("<Profile title=\"T\">\n<Orbel title=\"O\">\n") + links +
                                    QStringLiteral("</Orbel>\n</Profile>\n"));
    QVERIFY(!page.isNull());
    // The icon is 5000 points a side, so sixty full decodes would need about 6 GB, six times the 1
    // GB limit set below.
    QVERIFY(PageFolderFixture::writeIcon(page, QStringLiteral("big.png"),
                                         PageFolderFixture::solidImage(5000, 0xff336699)));

    QProcess process;
    // The modifier runs in the child before the tool starts, so the limit binds the tool and not
    // the test.
    process.setChildProcessModifier([] {
        // 1024 × 1024 × 1024 bytes, set as both the soft and the hard limit so the tool cannot
        // raise it.
        constexpr rlim_t limit = rlim_t(1024) * 1024 * 1024;
        const rlimit addressSpace{limit, limit};
        ::setrlimit(RLIMIT_AS, &addressSpace);
    });
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(RIZAVA_TOOL_PATH), {QStringLiteral("show"), page});
    // The tool gets two minutes to finish. The 10-second check below is what bounds its speed.
    QVERIFY(process.waitForFinished(120000));
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    // All sixty links must report the same 360-point scaled image with default false, so none fell
    // back to the default icon.
    QCOMPARE(out.count("\"icon\": {\"width\": 360, \"height\": 360, \"default\": false}"), 60);
    // The elapsed milliseconds are printed if the check fails.
    QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed)));
}

// A profile file of a sparse gigabyte is refused by its size: within an address space of 256 MB, with a
// message that says why instead of the one for a page that cannot be made sense of.
void TestShow::profileFileOverTheLimitIsRefusedUnread()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves far more address space than the limit allows");
#endif
    QTemporaryDir base;
    const QString page = PageFolderFixture::make(base.path(), QStringLiteral("page.rizava"),
                                                 QStringLiteral("<Profile title=\"T\">\n\n\n</Profile>\n"));
    QVERIFY(!page.isNull());
    QFile profileFile(page + QStringLiteral("/rizava.xml"));
    // 1 << 30 bytes is 1 GiB, 32 times the 32 MB limit and four times the 256 MB address space
    // given below, so the file could not be read whole.
    QVERIFY(profileFile.resize(qint64(1) << 30));

    // Both commands must refuse the file the same way: exit 2, nothing on standard output, and the
    // size message instead of loadFailedLine.
    for (const QString& command : {QStringLiteral("show"), QStringLiteral("review")}) {
        QProcess process;
        process.setChildProcessModifier([] {
            constexpr rlim_t limit = rlim_t(256) * 1024 * 1024;
            const rlimit addressSpace{limit, limit};
            ::setrlimit(RLIMIT_AS, &addressSpace);
        });
        process.start(QStringLiteral(RIZAVA_TOOL_PATH), {command, page});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        QCOMPARE(
            process.readAllStandardError(),
            QByteArray(
                "rizava.xml is larger than the 32 MB a page's profile file may hold; it was not read\n"));
    }
}

void TestShow::unreadableFolder_data()
{
    QTest::addColumn<QString>("argument");

    // Each name is set up in unreadableFolder. missing does not exist, and noprofile has only an
    // icons folder. noicons has a profile file but no icons folder, garbage has a profile file
    // that is just an unclosed Orbel tag, and file.rizava is an empty plain file.
    QTest::newRow("missing") << QStringLiteral("missing.rizava");
    QTest::newRow("no profile file") << QStringLiteral("noprofile.rizava");
    QTest::newRow("no icons folder") << QStringLiteral("noicons.rizava");
    QTest::newRow("not a profile") << QStringLiteral("garbage.rizava");
    QTest::newRow("a plain file") << QStringLiteral("file.rizava");
    // The root and an empty argument must fail with the same line as the broken folders.
    QTest::newRow("the root") << QStringLiteral("/");
    QTest::newRow("empty") << QString();
}

void TestShow::unreadableFolder()
{
    QFETCH(QString, argument);
    QTemporaryDir base;
    QDir dir(base.path());
    // mkpath creates noprofile.rizava and its icons subfolder together.
    QVERIFY(dir.mkpath(QStringLiteral("noprofile.rizava/icons")));
    QVERIFY(!PageFolderFixture::make(base.path(), QStringLiteral("noicons.rizava"),
                                     QStringLiteral("<Profile title=\"x\">\n\n\n</Profile>\n"))
                 .isNull());
    // Removing the icons folder that make created leaves a valid profile file with no icons folder
    // beside it.
    QVERIFY(dir.rmdir(QStringLiteral("noicons.rizava/icons")));
    QVERIFY(!PageFolderFixture::make(base.path(), QStringLiteral("garbage.rizava"), QStringLiteral("<Orbel>"))
                 .isNull());
    QFile file(dir.filePath(QStringLiteral("file.rizava")));
    // Opening for writing creates the file empty, so the name exists but is not a folder.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    for (const QString& command : {QStringLiteral("show"), QStringLiteral("review")}) {
        // The tool runs in the base folder, so the relative names resolve there.
        const ToolRun run = runTool({command, argument}, base.path());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, loadFailedLine);
    }
}

QTEST_GUILESS_MAIN(TestShow)
#include "tst_ShowCommand.moc"
