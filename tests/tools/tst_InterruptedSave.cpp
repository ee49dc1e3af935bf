#include "FolderSnapshot.h"
#include "ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cctype>

// Saves killed, or failing, at an exact system call, by strace's fault injection: the page's place must
// always hold the old page or the new one whole (at once where the file system swaps folders in one
// step, after the next open where it cannot), and the next save must leave nothing behind.
namespace {

const QString pageName = QStringLiteral("page.rizava");
// Another page's hidden folder and a file of the user's: no save of this page may touch them.
const QString otherPagesFolder = QStringLiteral(".rizava-saving-0123456789abcdef-00000000");
const QString usersFile = QStringLiteral("notes.txt");

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray pageJson(const QString& title, int links)
{
    QByteArray json = "{\"title\": \"" + title.toUtf8() + "\", \"orbels\": [{\"title\": \"O\", \"links\": [";
    for (int i = 0; i < links; ++i) {
        if (i > 0)
            json += ", ";
        json += "{\"title\": \"" + title.toUtf8() + QByteArray::number(i) +
                "\", \"url\": \"http://a.test/\", " + "\"iconFilename\": \"icon_" + QByteArray::number(i) +
                ".png\", \"iconFile\": \"" + title.toUtf8() + ".png\"}";
    }
    return json + "]}]}";
}

struct TracedRun
{
    bool killed = false;
    int exitCode = -1;
    QByteArray err;
    QStringList calls;
};

// Runs the tool under strace with the given options, recording the calls of interest in order.
TracedRun traced(const QStringList& options, const QStringList& args, const QString& traceFile)
{
    QProcess process;
    // The leak checker of a sanitizer build cannot work under a tracer and would fail the run.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                               QStringLiteral(":detect_leaks=0"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("strace"),
                  QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), traceFile,
                              QStringLiteral("-e"), QStringLiteral("trace=renameat2,rename,unlinkat")} +
                      options + QStringList{QStringLiteral("--"), QStringLiteral(RIZAVA_TOOL_PATH)} + args);
    TracedRun run;
    if (!process.waitForFinished(120000))
        return run;
    // strace ends the way its tracee ended: killed by the same signal.
    run.killed = process.exitStatus() == QProcess::CrashExit || process.exitCode() == 128 + 9;
    run.exitCode = process.exitCode();
    run.err = process.readAllStandardError();
    QFile trace(traceFile);
    if (trace.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : trace.readAll().split('\n')) {
            // "call(arguments) = result", led by a PID once more than one thread is followed.
            const QByteArray call =
                !line.isEmpty() && std::isdigit(static_cast<unsigned char>(line.at(0))) != 0
                    ? line.mid(line.indexOf(' ') + 1).trimmed()
                    : line;
            if (!call.isEmpty() && !call.startsWith("+++") && !call.startsWith("---"))
                run.calls.append(QString::fromUtf8(call));
        }
    }
    return run;
}

int countOf(const QStringList& calls, const QString& name)
{
    int count = 0;
    for (const QString& call : calls)
        count += call.startsWith(name + QLatin1Char('(')) ? 1 : 0;
    return count;
}

bool straceWorks()
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        return false;
    QProcess probe;
    probe.start(QStringLiteral("strace"), {QStringLiteral("-qq"), QStringLiteral("-o"),
                                           QStringLiteral("/dev/null"), QStringLiteral("true")});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

} // namespace

class TestInterruptedSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void killedAtEveryStep_data();
    void killedAtEveryStep();
    void failedSwapKeepsTheOldPage();
    void leftoversOfThisPageOnly();

private:
    // A base folder holding the old page, another page's hidden folder and a file of the user's.
    bool makeBase(const QString& base);
    ToolRun build(const QString& json, const QString& base);

    QTemporaryDir m_inputs;
    QMap<QString, QByteArray> m_oldPage;
    QMap<QString, QByteArray> m_newPage;
};

void TestInterruptedSave::initTestCase()
{
    if (!straceWorks())
        QSKIP("needs strace, allowed to trace");
    QImage red(90, 90, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(70, 70, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(red.save(m_inputs.filePath(QStringLiteral("Old.png"))));
    QVERIFY(blue.save(m_inputs.filePath(QStringLiteral("New.png"))));
    QVERIFY(writeFile(m_inputs.filePath(QStringLiteral("old.json")), pageJson(QStringLiteral("Old"), 4)));
    QVERIFY(writeFile(m_inputs.filePath(QStringLiteral("new.json")), pageJson(QStringLiteral("New"), 3)));
    QTemporaryDir pages;
    QCOMPARE(build(QStringLiteral("old.json"), pages.path()).exitCode, 0);
    m_oldPage = FolderSnapshot::take(pages.filePath(pageName));
    QCOMPARE(build(QStringLiteral("new.json"), pages.path()).exitCode, 0);
    m_newPage = FolderSnapshot::take(pages.filePath(pageName));
    QVERIFY(!m_oldPage.isEmpty() && !m_newPage.isEmpty() && m_oldPage != m_newPage);
}

bool TestInterruptedSave::makeBase(const QString& base)
{
    return build(QStringLiteral("old.json"), base).exitCode == 0 &&
           QDir(base).mkpath(otherPagesFolder + QStringLiteral("/icons")) &&
           writeFile(base + QLatin1Char('/') + usersFile, "mine");
}

ToolRun TestInterruptedSave::build(const QString& json, const QString& base)
{
    return runTool({QStringLiteral("build"), m_inputs.filePath(json), base + QLatin1Char('/') + pageName});
}

void TestInterruptedSave::killedAtEveryStep_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("killedCall");
    const QStringList noExchange{QStringLiteral("-e"), QStringLiteral("inject=renameat2:error=EINVAL")};
    QTest::newRow("swap in one step, killed at a rename") << QStringList() << QStringLiteral("renameat2");
    QTest::newRow("swap in one step, killed at a removal") << QStringList() << QStringLiteral("unlinkat");
    // A file system that cannot swap, nor refuse to replace: the old page is moved aside first.
    QTest::newRow("swap in two steps, killed at a rename") << noExchange << QStringLiteral("rename");
    QTest::newRow("swap in two steps, killed at a removal") << noExchange << QStringLiteral("unlinkat");
}

void TestInterruptedSave::killedAtEveryStep()
{
    QFETCH(QStringList, options);
    QFETCH(QString, killedCall);
    const bool oneStep = options.isEmpty();

    QTemporaryDir probe;
    QVERIFY(makeBase(probe.path()));
    const TracedRun whole = traced(
        options,
        {QStringLiteral("build"), m_inputs.filePath(QStringLiteral("new.json")), probe.filePath(pageName)},
        probe.filePath(QStringLiteral("trace")));
    QCOMPARE(whole.exitCode, 0);
    const int calls = countOf(whole.calls, killedCall);
    QVERIFY2(calls > 0, qPrintable(whole.calls.join(QLatin1Char('\n'))));

    for (int when = 1; when <= calls; ++when) {
        const QString at = QStringLiteral("killed at %1 number %2").arg(killedCall).arg(when);
        QTemporaryDir base;
        QVERIFY(makeBase(base.path()));
        QTemporaryDir traceFolder;
        const TracedRun run = traced(
            options +
                QStringList{QStringLiteral("-e"),
                            QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(killedCall).arg(when)},
            {QStringLiteral("build"), m_inputs.filePath(QStringLiteral("new.json")), base.filePath(pageName)},
            traceFolder.filePath(QStringLiteral("trace")));
        QVERIFY2(run.killed, qPrintable(at));

        const QString page = base.filePath(pageName);
        if (oneStep) {
            const auto now = FolderSnapshot::take(page);
            QVERIFY2(now == m_oldPage || now == m_newPage, qPrintable(at));
        }
        // Opening puts a page moved aside back; the page is then the old or the new one, whole.
        const ToolRun show = runTool({QStringLiteral("show"), page});
        QVERIFY2(show.exitCode == 0, qPrintable(at + QStringLiteral(": ") + QString::fromUtf8(show.err)));
        const auto opened = FolderSnapshot::take(page);
        QVERIFY2(opened == m_oldPage || opened == m_newPage, qPrintable(at));

        // The next save removes what the killed one left, and nothing else.
        QCOMPARE(build(QStringLiteral("new.json"), base.path()).exitCode, 0);
        QCOMPARE(FolderSnapshot::entries(base.path()), (QStringList{otherPagesFolder, usersFile, pageName}));
        QCOMPARE(FolderSnapshot::take(page), m_newPage);
    }
}

void TestInterruptedSave::failedSwapKeepsTheOldPage()
{
    QTemporaryDir probe;
    QVERIFY(makeBase(probe.path()));
    const TracedRun whole = traced(
        {},
        {QStringLiteral("build"), m_inputs.filePath(QStringLiteral("new.json")), probe.filePath(pageName)},
        probe.filePath(QStringLiteral("trace")));
    QCOMPARE(whole.exitCode, 0);
    int exchange = 0;
    for (const QString& call : whole.calls) {
        if (!call.startsWith(QStringLiteral("renameat2(")))
            continue;
        ++exchange;
        if (call.contains(QStringLiteral("RENAME_EXCHANGE")))
            break;
    }
    QVERIFY(exchange > 0);

    QTemporaryDir base;
    QVERIFY(makeBase(base.path()));
    const auto before = FolderSnapshot::take(base.path());
    const TracedRun run = traced(
        {QStringLiteral("-e"), QStringLiteral("inject=renameat2:error=EIO:when=%1").arg(exchange)},
        {QStringLiteral("build"), m_inputs.filePath(QStringLiteral("new.json")), base.filePath(pageName)},
        m_inputs.filePath(QStringLiteral("trace")));
    QVERIFY(!run.killed);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QByteArray("save failed: cannot put the page folder in place: Input/output error\n"));
    QCOMPARE(FolderSnapshot::take(base.path()), before);
}

// A hidden folder of an interrupted save of this page goes with the next save; a symbolic link or file
// of such a name is nobody's folder of ours and stays, and nothing it points at is touched.
void TestInterruptedSave::leftoversOfThisPageOnly()
{
    QTemporaryDir base;
    QVERIFY(makeBase(base.path()));
    const TracedRun run = traced(
        {QStringLiteral("-e"), QStringLiteral("inject=unlinkat:signal=SIGKILL:when=1")},
        {QStringLiteral("build"), m_inputs.filePath(QStringLiteral("new.json")), base.filePath(pageName)},
        m_inputs.filePath(QStringLiteral("trace")));
    QVERIFY(run.killed);
    QStringList leftovers = FolderSnapshot::entries(base.path());
    leftovers.removeAll(otherPagesFolder);
    leftovers.removeAll(usersFile);
    leftovers.removeAll(pageName);
    QCOMPARE(leftovers.size(), 1);
    const QString prefix = leftovers.first().chopped(8);
    QVERIFY2(prefix.startsWith(QStringLiteral(".rizava-saving-")), qPrintable(prefix));

    QTemporaryDir outside;
    QVERIFY(writeFile(outside.filePath(QStringLiteral("keep.txt")), "outside"));
    QVERIFY(QDir(outside.path()).mkpath(QStringLiteral("folder/inner")));
    const auto outsideBefore = FolderSnapshot::take(outside.path());
    const QString linkName = prefix + QStringLiteral("ffffffff");
    const QString fileName = prefix + QStringLiteral("eeeeeeee");
    QVERIFY(QFile::link(outside.path(), base.filePath(linkName)));
    QVERIFY(writeFile(base.filePath(fileName), "not a folder"));

    QCOMPARE(build(QStringLiteral("new.json"), base.path()).exitCode, 0);
    QStringList expected{otherPagesFolder, fileName, linkName, usersFile, pageName};
    expected.sort();
    QCOMPARE(FolderSnapshot::entries(base.path()), expected);
    QCOMPARE(FolderSnapshot::take(outside.path()), outsideBefore);
    QCOMPARE(FolderSnapshot::take(base.filePath(pageName)), m_newPage);
}

QTEST_GUILESS_MAIN(TestInterruptedSave)
#include "tst_InterruptedSave.moc"
