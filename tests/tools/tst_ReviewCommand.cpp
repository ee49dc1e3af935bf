/*
 * Runs the tool's review command on generated page folders and compares its exit code, standard
 * output and standard error with each table row. profileText turns a list of link counts into
 * profile XML, PageFolderFixture::make places it in a page folder under a temporary directory, and
 * runTool runs the command on that folder. One row passes with exit 0 and no output. The others
 * are refused with exit 1 and a single advice message.
 */
#include "PageFolderFixture.h"
#include "ToolProcess.h"

#include <QTemporaryDir>
#include <QTest>

// The text of a profile file with one orbel per entry, titled "Orbel <n>", holding that many links.
static QString profileText(const QList<int>& linkCounts)
{
    QString text = QStringLiteral("<Profile title=\"Reviewed\">\n\n");
    // Orbel titles are numbered from 1, so the entry at index 1 becomes "Orbel 2", the title the
    // messages quote.
    for (qsizetype orbel = 0; orbel < linkCounts.size(); ++orbel) {
        text += QStringLiteral("<Orbel title=\"Orbel %1\">\n").arg(orbel + 1);
        // Links are titled l1, l2 and so on up to the count, each naming its own icon file, and
        // all share one URL.
        for (int link = 0; link < linkCounts.at(orbel); ++link)
            text += QStringLiteral(
                        "<Link title=\"l%1\" iconFilename=\"icon_%1.png\" URL=\"http://e.example/\"/>\n")
                        .arg(link + 1);
        text += QStringLiteral("</Orbel>\n");
    }
    // An empty list gives a profile with no orbels, which the "empty page" row relies on.
    return text + QStringLiteral("\n</Profile>\n");
}

class TestReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsTheMessage_data();
    void printsTheMessage();
};

void TestReview::printsTheMessage_data()
{
    QTest::addColumn<QList<int>>("linkCounts");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Orbels of 3 and 20 links meet the 3-link minimum the messages name, so review prints nothing
    // and exits 0.
    QTest::newRow("fine page") << QList<int>{3, 20} << 0 << QString();
    QTest::newRow("empty page")
        << QList<int>{} << 1
        << QStringLiteral(
               "Your Rizava! page is empty. Now that's just silly! Go back and fill it up with orbels "
               "and links and cool looking icons :)\n");
    // Orbel 3 is empty too, yet standard output must match only the message about Orbel 2, so
    // review reports just the first problem it meets.
    QTest::newRow("thin second orbel")
        << QList<int>{3, 2, 0} << 1
        << QStringLiteral(
               "The orbel you called \"Orbel 2\" has only 2 links. We know from experience that at you "
               "need at least 3 for a cool looking, useful orbel. You should combine this orbel with "
               "one or a couple more orbels. Trust me on this one :)\n");
    // The message of an empty orbel ends in a blank of its own.
    QTest::newRow("empty orbel")
        << QList<int>{4, 0} << 1
        << QStringLiteral(
               "The orbel you called \"Orbel 2\" is empty. Now that's just silly! Go back and remove "
               "it, or fill it up with some cool links :) \n");
    // Thirteen orbels of 3 links each break only the orbel count, one past the 12 the message
    // names.
    QTest::newRow("thirteen orbels")
        << QList<int>(13, 3) << 1
        << QStringLiteral(
               "You listed 13 orbels. We know from experience that any more than 12 orbels on one "
               "page looks too crowded and isn't very useful. It pays to combine some of those orbels "
               "into bigger ones. Trust me on this one :)\n");
}

void TestReview::printsTheMessage()
{
    QFETCH(QList<int>, linkCounts);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir base;
    const QString page =
        PageFolderFixture::make(base.path(), QStringLiteral("page.rizava"), profileText(linkCounts));
    QVERIFY(!page.isNull());

    // The tool runs in the test's own working directory, and the page folder is passed as a full
    // path.
    const ToolRun run = runTool({QStringLiteral("review"), page});

    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(QString::fromUtf8(run.out), message);
}

QTEST_GUILESS_MAIN(TestReview)
#include "tst_ReviewCommand.moc"
