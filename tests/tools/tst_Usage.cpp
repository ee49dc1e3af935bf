/*
 * Checks how the tool handles its command line and its standard output. Malformed argument lists
 * must exit 2 with the usage text on standard error, write nothing to standard output and create
 * nothing in the working directory. Help must list every command, and build must refuse the root
 * as its page folder. A command whose standard output cannot be written must exit 1 with the
 * system's error text, even where it would otherwise succeed.
 */
#include "PageFolderFixture.h"
#include "ToolProcess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestUsage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wrongUsage_data();
    void wrongUsage();
    void helpListsEveryCommand();
    void buildRefusesTheRootAsPageFolder();
    void failedWriteToStandardOutput_data();
    void failedWriteToStandardOutput();
};

void TestUsage::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");

    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate"), QStringLiteral("x")};
    // Command names are matched case-sensitively, so SHOW counts as unknown.
    QTest::newRow("command in upper case") << QStringList{QStringLiteral("SHOW"), QStringLiteral("x")};
    QTest::newRow("show without folder") << QStringList{QStringLiteral("show")};
    QTest::newRow("show with two folders")
        << QStringList{QStringLiteral("show"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("review without folder") << QStringList{QStringLiteral("review")};
    // build takes a JSON file and a folder, so one argument is too few and three are too many.
    QTest::newRow("build without folder") << QStringList{QStringLiteral("build"), QStringLiteral("p.json")};
    QTest::newRow("build with three") << QStringList{QStringLiteral("build"), QStringLiteral("p.json"),
                                                     QStringLiteral("a"), QStringLiteral("b")};
}

void TestUsage::wrongUsage()
{
    QFETCH(QStringList, args);
    // A fresh empty working directory lets the test check afterwards that wrong usage created
    // nothing.
    QTemporaryDir cwd;

    const ToolRun run = runTool(args, cwd.path());

    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("usage: rizava-tool COMMAND"), run.err);
    QVERIFY(QDir(cwd.path()).isEmpty());
}

void TestUsage::helpListsEveryCommand()
{
    const ToolRun run = runTool({QStringLiteral("--help")});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(run.out.startsWith("usage: rizava-tool COMMAND"));
    // Each entry is matched with its leading newline, two-space indent and trailing space, so each
    // command must start its own line and be followed by its argument names.
    for (const char* call : {"\n  show FOLDER ", "\n  review FOLDER ", "\n  build JSON_FILE FOLDER ",
                             "\n  polish IMAGE OUT.png "})
        QVERIFY2(run.out.contains(call), call);
}

void TestUsage::buildRefusesTheRootAsPageFolder()
{
    QTemporaryDir cwd;

    // p.json does not exist in the empty working directory, yet the expected message is about the
    // folder, so the folder is checked first.
    const ToolRun run =
        runTool({QStringLiteral("build"), QStringLiteral("p.json"), QStringLiteral("/")}, cwd.path());

    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QByteArray("FOLDER must name a folder inside another folder\n"));
}

void TestUsage::failedWriteToStandardOutput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("show") << QStringList{QStringLiteral("show"), QStringLiteral("page.rizava")} << 0;
    // review exits 1 here because the page's profile has no orbels, as in the empty page case of
    // the review test.
    QTest::newRow("review") << QStringList{QStringLiteral("review"), QStringLiteral("page.rizava")} << 1;
    // help is given as a bare word here, not as --help.
    QTest::newRow("help") << QStringList{QStringLiteral("help")} << 0;
}

// Output that never arrived is a failure: the same commands succeed when their output can be written.
void TestUsage::failedWriteToStandardOutput()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QTemporaryDir cwd;
    QVERIFY(!PageFolderFixture::make(cwd.path(), QStringLiteral("page.rizava"),
                                     QStringLiteral("<Profile title=\"T\">\n\n\n</Profile>\n"))
                 .isNull());
    // The command first runs normally to confirm its usual exit code, so the exit 1 below comes
    // from the failed write alone.
    QCOMPARE(runTool(args, cwd.path()).exitCode, exitCode);

    QProcess process;
    process.setWorkingDirectory(cwd.path());
    // Every write to /dev/full fails with ENOSPC, whose system text the error message must
    // contain.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(RIZAVA_TOOL_PATH), args);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Exit 1 is required even for show and help, which exit 0 when their output can be written.
    QCOMPARE(process.exitCode(), 1);
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(err.contains("cannot write to standard output: No space left on device"), err.constData());
}

QTEST_GUILESS_MAIN(TestUsage)
#include "tst_Usage.moc"
