/*
 * Tests the bookmark commands of the command-line tool by running its real binary, through runTool
 * or a shell, and checking the files and output it leaves. Pages are built in memory from
 * OrbelProfile, Orbel and Link, saved to a temporary folder and exported to an HTML bookmark file.
 * That file is then read back with BookmarkReader and BookmarkImport, or rebuilt into a page with
 * the tool's build command. Other tests plant files in the icon folder to check that import leaves
 * them untouched, feed hostile inputs under an address-space limit, and check the exit codes and
 * messages of failed imports.
 */
#include "FolderSnapshot.h"
#include "ToolProcess.h"
#include "bookmarks/BookmarkImport.h"
#include "bookmarks/BookmarkReader.h"
#include "imaging/ImageOps.h"
#include "model/OrbelProfile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QtEndian>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// True only when the file opened and every byte was written; an existing file is cut down to the
// new content.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A picture with detail in it, so that a changed pixel anywhere shows.
QImage patternIcon()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The left half is opaque red and a translucent blue band sits on the right, so colour and
    // alpha both vary across the image. The result is what polishLinkIcon makes of it.
    QPainter painter(&image);
    painter.fillRect(0, 0, 32, 48, QColor(200, 30, 40));
    painter.fillRect(32, 10, 32, 20, QColor(20, 90, 220, 180));
    return ImageOps::polishLinkIcon(image);
}

std::shared_ptr<Link> makeLink(const QString& title, const QString& url, const QImage& icon,
                               const QString& name)
{
    auto link = std::make_shared<Link>();
    link->setTitle(title);
    link->setUrl(url);
    // A null image leaves setIcon uncalled; the tests use this for a link that keeps the default
    // image.
    if (!icon.isNull())
        link->setIcon(icon);
    link->setIconFilename(name);
    return link;
}

QImage argb(const QImage& image)
{
    // Both sides of a comparison are converted to one format first, so a difference in stored
    // format alone does not fail it.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// An LZ4 block that expands to size zero bytes: one literal zero, then one match repeating it.
QByteArray zerosBlock(qint64 size)
{
    // Worked for size 100: matchLength = 94, extra = 94 − 4 − 15 = 75, no 0xff bytes, then one
    // byte of 75. The output is 1 literal + 94 matched + 5 trailing literals = 100 bytes. size
    // must be at least 25 so that extra is not negative.
    const qint64 matchLength = size - 1 - 5;
    QByteArray block;
    block += char(0x1f); // one literal, a match of 15 or more
    block += '\0';
    block += QByteArray("\x01\x00", 2); // offset 1
    qint64 extra = matchLength - 4 - 15;
    // Each 0xff adds 255 to the match length and the closing byte adds the rest: extra 600 gives
    // two 0xff bytes and then 90.
    block += QByteArray(extra / 255, char(0xff));
    block += char(extra % 255);
    block += char(0x50); // the last five bytes are literals
    block += QByteArray(5, '\0');
    return block;
}

bool runStatements(const QString& path, const QStringList& statements)
{
    // Each call uses a unique connection name, so it never reuses or clashes with another
    // QSqlDatabase connection.
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        database.setDatabaseName(path);
        ok = database.open();
        for (const QString& statement : statements)
            ok = ok && QSqlQuery(database).exec(statement);
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

using HostileFile = std::function<bool(const QString& path)>;

} // namespace

// Registers the function type so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(HostileFile)

class TestBookmarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportThenImportGivesThePageBack()
    {
        QTemporaryDir base;
        QVERIFY(base.isValid());
        OrbelProfile page;
        // Ampersands, angle brackets and quotes in the titles and the address check that export
        // escapes them and the reader undoes the escaping.
        page.setTitle(u"Home & <Away>"_s);
        auto work = std::make_shared<Orbel>();
        work->setTitle(u"Work \"desk\""_s);
        work->links()->append(makeLink(u"Mail & <news>"_s, u"https://mail.example.org/?a=1&b=%22x%22"_s,
                                       patternIcon(), u"icon_1.png"_s));
        // A null image, so this link keeps the default image.
        work->links()->append(makeLink(u"Plain"_s, u"http://plain.example/"_s, QImage(), u"icon_2.png"_s));
        auto play = std::make_shared<Orbel>();
        play->setTitle(u"Play"_s);
        play->links()->append(
            makeLink(u"Game"_s, u"https://game.example/"_s, patternIcon(), u"icon_3.png"_s));
        page.orbels()->append(work);
        page.orbels()->append(play);
        QVERIFY(page.saveToBaseFolder(base.path(), u"Home.rizava"_s));

        const QString out = base.filePath(u"out.html"_s);
        const ToolRun run = runTool({u"export"_s, base.filePath(u"Home.rizava"_s), out});
        QCOMPARE(run.exitCode, 0);
        // A successful export writes nothing to standard error.
        QCOMPARE(run.err, QByteArray());

        QString error;
        const std::optional<Bookmark> root = BookmarkReader::read(out, &error);
        QVERIFY2(root, qPrintable(error));
        QCOMPARE(root->title, page.title());
        BookmarkImport::Summary summary;
        const OrbelList back = BookmarkImport::orbels(
            *root, BookmarkImport::everyFolder(*root), [] { return u"n.png"_s; }, &summary);
        QCOMPARE(back.size(), 2);
        for (qsizetype o = 0; o < back.size(); ++o) {
            const Orbel& original = *page.orbels()->at(o);
            QCOMPARE(back[o]->title(), original.title());
            QCOMPARE(back[o]->links()->size(), original.links()->size());
            for (qsizetype l = 0; l < original.links()->size(); ++l) {
                const Link& was = *original.links()->at(l);
                const Link& now = *back[o]->links()->at(l);
                QCOMPARE(now.title(), was.title());
                QCOMPARE(now.url(), was.url());
                QCOMPARE(argb(now.icon()), argb(was.icon()));
                // An exported entry carries icon data exactly when its link had an icon of its
                // own.
                QCOMPARE(root->children.at(o).children.at(l).iconData.isEmpty(), was.hasDefaultIcon());
            }
        }
        // The link with the default image is written without an icon and comes back with the default.
        QCOMPARE(summary.linksWithIcons, 2);
    }

    void exportWritesAddressesAsThePageOpensThem_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("host name") << u"www.example.org"_s << u"https://www.example.org"_s;
        QTest::newRow("host name with path, blank after dropped")
            << u"news.example/today \n"_s << u"https://news.example/today"_s;
        QTest::newRow("router by number")
            << u"192.168.1.1:8080/admin"_s << u"http://192.168.1.1:8080/admin"_s;
        QTest::newRow("localhost") << u"localhost:3000"_s << u"http://localhost:3000"_s;
        QTest::newRow("scheme kept") << u"https://secure.example/a?b=1&c=2"_s
                                     << u"https://secure.example/a?b=1&c=2"_s;
        QTest::newRow("mail kept") << u"mailto:me@example.org"_s << u"mailto:me@example.org"_s;
        QTest::newRow("plain text kept") << u"my bank"_s << u"my bank"_s;
    }

    // An address typed without a scheme is written with the scheme the saved page adds when it opens it,
    // so that a browser importing the file opens the same site.
    void exportWritesAddressesAsThePageOpensThem()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        OrbelProfile page;
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(u"Typed"_s);
        orbel->links()->append(makeLink(u"Site"_s, typed, patternIcon(), u"icon_1.png"_s));
        page.orbels()->append(orbel);
        QVERIFY(page.saveToBaseFolder(base.path(), u"Home.rizava"_s));
        const QString out = base.filePath(u"out.html"_s);

        const ToolRun run = runTool({u"export"_s, base.filePath(u"Home.rizava"_s), out});

        QCOMPARE(run.exitCode, 0);
        QString error;
        const std::optional<Bookmark> root = BookmarkReader::read(out, &error);
        QVERIFY2(root, qPrintable(error));
        // Exactly one folder holding one link, as built above.
        QCOMPARE(root->children.size(), 1);
        QCOMPARE(root->children.at(0).children.size(), 1);
        QCOMPARE(root->children.at(0).children.at(0).url, written);
        // The page itself keeps the address as it was typed.
        const auto saved = OrbelProfile::fromPageFolder(base.path(), u"Home.rizava"_s);
        QVERIFY(saved);
        QCOMPARE(saved->orbels()->at(0)->links()->at(0)->url(), typed);
    }

    void importThenBuildMakesAPageInOneLine()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QImage red(16, 16, QImage::Format_ARGB32);
        // Solid red, so that the centre pixel of the built icon can be checked below.
        red.fill(Qt::red);
        OrbelProfile page;
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(u"News"_s);
        orbel->links()->append(makeLink(u"Paper"_s, u"https://paper.example/"_s, red, u"icon_1.png"_s));
        orbel->links()->append(makeLink(u"Wire"_s, u"https://wire.example/"_s, QImage(), u"icon_2.png"_s));
        page.orbels()->append(orbel);
        QVERIFY(page.saveToBaseFolder(folder.path(), u"Old.rizava"_s));
        QCOMPARE(
            runTool({u"export"_s, folder.filePath(u"Old.rizava"_s), folder.filePath(u"b.html"_s)}).exitCode,
            0);

        QProcess shell;
        shell.setWorkingDirectory(folder.path());
        const QString tool = QStringLiteral(RIZAVA_TOOL_PATH);
        // Import writes its JSON to standard output, which is redirected into page.json, and
        // writes its icons into icons under the working folder. && runs build only when import
        // succeeded. The tool path is single-quoted for the shell.
        shell.start(u"sh"_s,
                    {u"-c"_s, u"'%1' import b.html --icons icons > page.json && '%1' build page.json "
                              u"Home.rizava"_s.arg(tool)});
        // Up to 60 s for both commands together.
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.exitCode(), 0);
        const auto built = OrbelProfile::fromPageFolder(folder.path(), u"Home.rizava"_s);
        QVERIFY(built);
        QCOMPARE(built->orbels()->size(), 1);
        const auto links = built->orbels()->first()->links();
        QCOMPARE(links->size(), 2);
        QCOMPARE(links->at(0)->url(), u"https://paper.example/"_s);
        const QImage icon = links->at(0)->icon();
        QVERIFY(!links->at(0)->hasDefaultIcon());
        // The icon's centre is still full red after import and build.
        QCOMPARE(QColor(icon.pixel(icon.width() / 2, icon.height() / 2)).red(), 255);
        // Each of the two links ends up with an icon file name of its own.
        QVERIFY(links->at(0)->iconFilename() != links->at(1)->iconFilename());
    }

    void iconsNeverGoThroughWhatStandsInTheFolder_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("a symbolic link to a file outside") << u"link"_s;
        QTest::newRow("a dangling symbolic link to outside") << u"dangling"_s;
        QTest::newRow("a file of an earlier import") << u"file"_s;
    }

    // Whatever already has the icon's name in the folder stays as it is, and so does whatever it points
    // at: the icon is written as a new file beside it, and the JSON names that file.
    void iconsNeverGoThroughWhatStandsInTheFolder()
    {
        QFETCH(QString, planted);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        OrbelProfile page;
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(u"News"_s);
        orbel->links()->append(
            makeLink(u"Paper"_s, u"https://paper.example/"_s, patternIcon(), u"icon_1.png"_s));
        page.orbels()->append(orbel);
        QVERIFY(page.saveToBaseFolder(folder.path(), u"Old.rizava"_s));
        QCOMPARE(
            runTool({u"export"_s, folder.filePath(u"Old.rizava"_s), folder.filePath(u"b.html"_s)}).exitCode,
            0);
        const QString icons = folder.filePath(u"icons"_s);
        const QString outside = folder.filePath(u"outside"_s);
        // outside stands for files beyond the icon folder; victim.png is the file a followed
        // symbolic link would overwrite.
        QVERIFY(QDir().mkpath(icons) && QDir().mkpath(outside));
        QVERIFY(writeFile(outside + u"/victim.png"_s, "the user's own"));
        // Three cases for icons/icon_1.png: a link to an existing file outside, a link to a file
        // outside that does not exist yet, or a plain file already there.
        if (planted == u"link"_s)
            QVERIFY(QFile::link(outside + u"/victim.png"_s, icons + u"/icon_1.png"_s));
        else if (planted == u"dangling"_s)
            QVERIFY(QFile::link(outside + u"/new.png"_s, icons + u"/icon_1.png"_s));
        else
            QVERIFY(writeFile(icons + u"/icon_1.png"_s, "an earlier icon"));
        // Snapshots taken before the import, compared below with snapshots taken after it.
        const auto outsideBefore = FolderSnapshot::take(outside);
        const auto iconsBefore = FolderSnapshot::take(icons);

        // Run in folder, so the relative path icons names the folder planted above.
        const ToolRun run =
            runTool({u"import"_s, folder.filePath(u"b.html"_s), u"--icons"_s, u"icons"_s}, folder.path());

        QCOMPARE(run.exitCode, 0);
        QCOMPARE(FolderSnapshot::take(outside), outsideBefore);
        auto iconsAfter = FolderSnapshot::take(icons);
        // The only new entry may be icon_1-2.png; once it is removed, the folder must match its
        // earlier snapshot exactly.
        QVERIFY(iconsAfter.remove(u"icon_1-2.png"_s) == 1);
        QCOMPARE(iconsAfter, iconsBefore);
        const QJsonObject link =
            QJsonDocument::fromJson(run.out).object()[u"orbels"_s][0][u"links"_s][0].toObject();
        QCOMPARE(link[u"iconFilename"_s].toString(), u"icon_1.png"_s);
        QCOMPARE(link[u"iconFile"_s].toString(), icons + u"/icon_1-2.png"_s);
        // The new file holds the exported icon's pixels.
        QCOMPARE(argb(QImage(icons + u"/icon_1-2.png"_s)), argb(patternIcon()));
    }

    void hostileFilesEndWithAMessageWithinMemory_data()
    {
        QTest::addColumn<HostileFile>("write");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("a compressed backup of 400 MB of zeros") << HostileFile([](const QString& path) {
            // 400 MiB: an 8-byte header, the decompressed size as four little-endian bytes, then
            // zerosBlock's block, which for this size holds about 1.6 million 0xff bytes.
            const qint64 size = 400 * 1024 * 1024;
            char length[4];
            qToLittleEndian<quint32>(quint32(size), length);
            return writeFile(path, QByteArray("mozLz40\0", 8) + QByteArray(length, 4) + zerosBlock(size));
        }) << QByteArray("more than Rizava can hold (32 MB)");
        QTest::newRow("a bookmark database whose bookmarks are an endless view")
            << HostileFile([](const QString& path) {
                   // moz_bookmarks is a view over a recursive counter that has no end, and each
                   // row carries a title of 10,000,000 zero bytes.
                   return runStatements(
                       path, {u"CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT)"_s,
                              u"CREATE VIEW moz_bookmarks AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                              "SELECT i + 1 FROM n) SELECT i AS id, 2 AS type, NULL AS fk, i - 1 AS parent, "
                              "0 AS position, zeroblob(10000000) AS title, 'x' AS guid FROM n"_s});
               })
            << QByteArray("no bookmark tables of the form Rizava reads");
    }

    void hostileFilesEndWithAMessageWithinMemory()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("an address sanitizer reserves far more address space than any limit this test sets");
#endif
        QFETCH(HostileFile, write);
        QFETCH(QByteArray, message);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"hostile"_s);
        QVERIFY(write(path));
        // The tool takes about 1.1 GB of address space before it reads anything (libraries, reserved
        // heaps); 500 MB more is the most a hostile file may cost.
        QProcess process;
        // prlimit caps the tool's address space at 1600 × 1024 × 1024 = 1,677,721,600 bytes, about
        // the 1.1 GB plus 500 MB named above; allocations past it fail inside the tool.
        process.start(u"prlimit"_s, {u"--as=%1"_s.arg(qint64(1600) * 1024 * 1024),
                                     QStringLiteral(RIZAVA_TOOL_PATH), u"import"_s, path});
        QVERIFY(process.waitForFinished(60000));
        const QByteArray errors = process.readAllStandardError();
        // A normal exit with code 2 shows that the tool turned the file down with a message
        // instead of being killed or ending abnormally at the limit.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QVERIFY2(errors.contains(message), errors.constData());
    }

    void importExitStatus_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        // Exit 1 when a readable file has no web links; exit 2 when the file cannot be read as
        // bookmarks or the command line is wrong.
        QTest::newRow("only a bookmarklet")
            << QByteArray(
                   "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL><DT><A HREF=\"javascript:go()\">Go</A></DL>")
            << QStringList() << 1 << QByteArray("no web links found");
        QTest::newRow("unknown format")
            << QByteArray("just text") << QStringList() << 2 << QByteArray("not a bookmark file");
        QTest::newRow("damaged json")
            << QByteArray("{\"roots\": {") << QStringList() << 2 << QByteArray("damaged");
        // --icons as the last argument lacks its folder.
        QTest::newRow("option without value")
            << QByteArray("x") << QStringList{u"--icons"_s} << 2 << QByteArray("usage");
        // --icon is not an option the tool knows.
        QTest::newRow("unknown option")
            << QByteArray("x") << QStringList{u"--icon"_s, u"d"_s} << 2 << QByteArray("usage");
    }

    void importExitStatus()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, extra);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath(u"in"_s), content));
        // extra goes after the input file, so the options are parsed in that position.
        const ToolRun run = runTool(QStringList{u"import"_s, folder.filePath(u"in"_s)} + extra);
        QCOMPARE(run.exitCode, exitCode);
        // A failed import prints nothing on standard output; its message goes to standard error.
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.contains(message), run.err.constData());
    }
};

// Runs under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestBookmarks)
#include "tst_BookmarkCommands.moc"
