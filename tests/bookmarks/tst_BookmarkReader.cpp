/*
 * Checks that bookmark files in several formats (an HTML export, a browser's JSON file, an
 * LZ4-compressed JSON backup and an SQLite places database) are told apart by content alone and
 * read by BookmarkReader::read into one Bookmark tree. BookmarkImport::orbels then turns that tree
 * into orbels with links, icons and a summary. Most tests are data-driven: each row holds a Maker
 * that writes its fixture into a fresh QTemporaryDir and returns the path to read, so the slot
 * body is the same for every format. The fixture helpers describe one shared collection, so the
 * same expectations hold whatever format carries it. Further tests cover refusals and their
 * messages, size and depth limits, stop callbacks, symbolic links beside a database and the
 * reader's temporary copies.
 */
#include "bookmarks/BookmarkImport.h"
#include "bookmarks/BookmarkLimits.h"
#include "bookmarks/BookmarkReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QVariant>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <lz4.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A 16-pixel red square as PNG bytes, the icon every fixture stores for its first link.
QByteArray redPng()
{
    // ARGB32 filled with red gives a fully opaque picture, so the centre pixel checked after
    // import is exactly red.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Writing into a QBuffer keeps the PNG in memory; no file is made for it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString redDataUrl()
{
    // Embeds the PNG as a data URL, the form icons take in the HTML export and in the JSON backup
    // fixture.
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(redPng().toBase64());
}

// QVERIFY and QCOMPARE inside a helper return only from the helper. The failure is still recorded
// against the running test, but the caller goes on.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

QByteArray compressBackup(const QByteArray& json, qint64 claimedSize)
{
    // LZ4_compressBound gives the worst-case output size for this input, so a single
    // LZ4_compress_default call fits. The buffer is then cut to the bytes actually written.
    QByteArray block(LZ4_compressBound(int(json.size())), Qt::Uninitialized);
    const int size =
        LZ4_compress_default(json.constData(), block.data(), int(json.size()), int(block.size()));
    block.truncate(size);
    // The explicit length of 8 keeps the trailing NUL of the marker; the frame is this marker, a
    // 4-byte size, then the raw block.
    QByteArray header("mozLz40\0", 8);
    char length[4];
    // claimedSize is written as given rather than the true size, so rows can make the header lie.
    // It is stored little-endian: a claimed 1000 becomes the bytes E8 03 00 00.
    qToLittleEndian<quint32>(quint32(claimedSize), length);
    return header + QByteArray(length, 4) + block;
}

// The same collection in every format: a "Work" folder (a link with an icon, a separator, a bookmarklet)
// holding a "Tools & Co" folder with one link, inside the browser's own toolbar folder.
QByteArray htmlFixture()
{
    // Unclosed <DT> and <p>, upper- and lower-case tags, an unquoted attribute, entities in titles and
    // addresses, a comment and a stray "<" in text: what real exports look like.
    return QStringLiteral(
               "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<!-- This is an automatically generated file. -->\n"
               "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
               "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n<DL><p>\n"
               "<DT><H3 ADD_DATE=1 PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks Toolbar</H3>\n<DL><p>\n"
               "  <DT><H3>Work</H3>\n  <DL><p>\n"
               "    <DT><A HREF=\"https://example.com/a?x=1&amp;y=2\" ICON=\"%1\">Caf&eacute; &amp; "
               "Bar &#x263A; &lt;3</A>\n"
               "    <HR>\n"
               "    <dt><a href='javascript:alert(1)'>Bookmarklet</a>\n"
               "    <DT><H3>Tools &amp; Co</H3>\n    <DL><p>\n"
               "      <DT><A HREF=https://tools.example.org/>Tools</A>\n"
               "    </DL><p>\n"
               "  </DL><p>\n"
               "</DL><p>\n</DL>\n")
        .arg(redDataUrl())
        .toUtf8();
}

QByteArray readData(const char* name)
{
    // A missing or unreadable data file yields an empty array instead of failing here.
    QFile file(QStringLiteral(RIZAVA_TEST_DATA "/model/bookmarks/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray chromiumFixture()
{
    return readData("Bookmarks");
}

QByteArray firefoxJsonFixture()
{
    // The stored backup JSON holds a placeholder token. It is replaced with the red data URL, so
    // the icon bytes need not live in the data file.
    return readData("backup.json").replace("@ICON@", redDataUrl().toLatin1());
}

// Runs statements on a new SQLite file through Qt's own driver.
void makeDatabase(const QString& path, const QStringList& statements, const QList<QVariantList>& binds = {})
{
    // A unique connection name per call keeps Qt's named SQLite connections from colliding when
    // one test makes several databases.
    const QString name = QUuid::createUuid().toString();
    {
        // The QSqlDatabase and its queries live in the inner scope so they are destroyed before
        // removeDatabase runs. Qt expects no handle to a connection to remain when it is removed.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        QVERIFY(database.open());
        for (qsizetype i = 0; i < statements.size(); ++i) {
            QSqlQuery query(database);
            QVERIFY2(query.prepare(statements[i]), qPrintable(query.lastError().text()));
            // binds.value(i) gives an empty list for a statement with no entry in binds, so only
            // statements with ? placeholders need one. The values are bound positionally, in
            // order.
            for (const QVariant& value : binds.value(i))
                query.addBindValue(value);
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

void writePlaces(const QString& folder)
{
    // Ids 1 to 4 are the root and its menu, toolbar and tags folders. Work (10) sits in the
    // toolbar and holds, by position, the link, a separator (type 3), the bookmarklet and Tools &
    // Co, whose child points at place 3. Tag folder 16 and its link 17 hang under the tags folder,
    // which the import must leave out. The first link's title is bound as a parameter, so its
    // non-ASCII text goes through the driver instead of being quoted into SQL.
    makeDatabase(
        folder + QStringLiteral("/places.sqlite"),
        {QStringLiteral(
             "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR)"),
         QStringLiteral("CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, "
                        "parent INTEGER, position INTEGER, title LONGVARCHAR, guid TEXT)"),
         QStringLiteral("INSERT INTO moz_places VALUES (1, 'https://example.com/a?x=1&y=2', 'page'), "
                        "(2, 'javascript:alert(1)', NULL), (3, 'https://tools.example.org/', NULL), "
                        "(4, 'https://tagged.example/', NULL)"),
         QStringLiteral("INSERT INTO moz_bookmarks VALUES "
                        "(1, 2, NULL, 0, 0, '', 'root________'), (2, 2, NULL, 1, 0, 'menu', 'menu________'), "
                        "(3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____'), (4, 2, NULL, 1, 2, 'tags', "
                        "'tags________'), (10, 2, NULL, 3, 0, 'Work', 'a'), "
                        // Positions out of row order: the browser's order is by position.
                        "(13, 2, NULL, 10, 3, 'Tools & Co', 'd'), (11, 1, 1, 10, 0, ?, 'b'), "
                        "(12, 3, NULL, 10, 1, '', 'c'), (14, 1, 2, 10, 2, 'Bookmarklet', 'e'), "
                        "(15, 1, 3, 13, 0, 'Tools', 'f'), (16, 2, NULL, 4, 0, 'tag', 'g'), "
                        "(17, 1, 4, 16, 0, 'Tagged', 'h')")},
        {{}, {}, {}, {QStringLiteral("Café & Bar ☺ <3")}});
    // An 8-pixel blue icon is stored for the same page beside the 16-pixel red one, so a reader
    // that picks the wrong icon shows blue at the centre.
    QImage small(8, 8, QImage::Format_ARGB32);
    small.fill(Qt::blue);
    QByteArray smallPng;
    QBuffer buffer(&smallPng);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    // moz_icons_to_pages maps page 1 to icon 2 before icon 1, so taking the first mapping row
    // would pick the small icon. Only the width column tells the two apart.
    makeDatabase(
        folder + QStringLiteral("/favicons.sqlite"),
        {QStringLiteral("CREATE TABLE moz_icons (id INTEGER PRIMARY KEY, icon_url TEXT, width INTEGER, "
                        "data BLOB)"),
         QStringLiteral("CREATE TABLE moz_pages_w_icons (id INTEGER PRIMARY KEY, page_url TEXT)"),
         QStringLiteral("CREATE TABLE moz_icons_to_pages (page_id INTEGER, icon_id INTEGER)"),
         // The page has a small and a large icon; the large one must win.
         QStringLiteral("INSERT INTO moz_icons VALUES (1, 'https://example.com/big.png', 16, ?), "
                        "(2, 'https://example.com/small.png', 8, ?)"),
         QStringLiteral("INSERT INTO moz_pages_w_icons VALUES (1, 'https://example.com/a?x=1&y=2')"),
         QStringLiteral("INSERT INTO moz_icons_to_pages VALUES (1, 2), (1, 1)")},
        {{}, {}, {}, {redPng(), smallPng}});
}

// The checksum PNG chunks carry, so that a doctored header still reads as a sound one.
quint32 crc32(const QByteArray& data)
{
    // Bitwise CRC over each byte, lowest bit first. 0u - (crc & 1u) is all ones when the low bit
    // is set and zero otherwise, so the constant is folded in only for set bits, without a branch.
    // The register starts at all ones and is inverted at the end.
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

using Maker = std::function<QString(const QString& folder)>;

QString writeNamed(const QString& folder, const char* name, const QByteArray& data)
{
    // Joins folder and name and writes the bytes. Returning the path lets a Maker lambda end in
    // one call.
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    writeFile(path, data);
    return path;
}

} // namespace

// Lets a std::function serve as a QTest data column; without it, addColumn<Maker> and QFETCH
// cannot store or fetch it.
Q_DECLARE_METATYPE(Maker)

class TestBookmarkReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a Maker and says whether that format carries the separator and the stored
    // icon. The "Bookmarks" file from the test data carries neither.
    void readsEverySource_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<bool>("hasSeparator");
        QTest::addColumn<bool>("hasIcon");
        // Names that say nothing of the format: the content alone tells it.
        QTest::newRow("html") << Maker([](const QString& f) { return writeNamed(f, "a.txt", htmlFixture()); })
                              << true << true;
        QTest::newRow("chromium") << Maker([](const QString& f) {
            return writeNamed(f, "Bookmarks", chromiumFixture());
        }) << false << false;
        QTest::newRow("firefox json")
            << Maker([](const QString& f) { return writeNamed(f, "b.html", firefoxJsonFixture()); }) << true
            << true;
        // Compresses the same JSON text with its true size in the header, so this row must read
        // exactly like the plain JSON row.
        QTest::newRow("firefox jsonlz4") << Maker([](const QString& f) {
            const QByteArray json = firefoxJsonFixture();
            return writeNamed(f, "c.json", compressBackup(json, json.size()));
        }) << true << true;
        // writePlaces makes both places.sqlite and favicons.sqlite, but only the first path is
        // returned. The icon must be found in the second, beside it.
        QTest::newRow("places.sqlite") << Maker([](const QString& f) {
            writePlaces(f);
            return f + QStringLiteral("/places.sqlite");
        }) << true << true;
    }

    void readsEverySource()
    {
        QFETCH(Maker, make);
        QFETCH(bool, hasSeparator);
        QFETCH(bool, hasIcon);
        // A fresh temporary folder per row is removed when the slot returns, so rows never see one
        // another's files.
        const QTemporaryDir folder;
        const QString path = make(folder.path());
        QString error;
        const std::optional<Bookmark> root = BookmarkReader::read(path, &error);
        QVERIFY2(root, qPrintable(error));

        int names = 0;
        BookmarkImport::Summary summary;
        // The name callback numbers icon files in the order links are made. With two web links it
        // hands out icon1.png, then icon2.png, which is how the checks below know which link got
        // which name.
        const OrbelList orbels = BookmarkImport::orbels(
            *root, BookmarkImport::everyFolder(*root),
            [&names] { return QStringLiteral("icon%1.png").arg(++names); }, &summary);
        // Only folders holding links become orbels, titled by their path below the folders that
        // hold none: Work, then Work/Tools & Co.
        QCOMPARE(orbels.size(), 2);
        QCOMPARE(orbels[0]->title(), QStringLiteral("Work"));
        QCOMPARE(orbels[1]->title(), QStringLiteral("Work/Tools & Co"));
        // Work holds a link, a separator and a bookmarklet, yet has one link. The bookmarklet is
        // counted in notWeb and the separator in separators; neither becomes a link.
        QCOMPARE(orbels[0]->links()->size(), 1);
        const Link& first = *orbels[0]->links()->first();
        QCOMPARE(first.title(), QStringLiteral("Café & Bar ☺ <3"));
        QCOMPARE(first.url(), QStringLiteral("https://example.com/a?x=1&y=2"));
        QCOMPARE(first.iconFilename(), QStringLiteral("icon1.png"));
        // The nested link got a file name but has no stored icon, so it keeps the default icon.
        QCOMPARE(orbels[1]->links()->first()->url(), QStringLiteral("https://tools.example.org/"));
        QCOMPARE(orbels[1]->links()->first()->iconFilename(), QStringLiteral("icon2.png"));
        QVERIFY(orbels[1]->links()->first()->hasDefaultIcon());
        QCOMPARE(summary.links, 2);
        QCOMPARE(summary.notWeb, 1);
        QCOMPARE(summary.separators, hasSeparator ? 1 : 0);
        QCOMPARE(summary.linksWithIcons, hasIcon ? 1 : 0);
        if (hasIcon) {
            // The stored 16-pixel red icon, polished like any link icon: red at the centre, not the
            // 8-pixel blue one the database also holds for the page.
            QVERIFY(!first.hasDefaultIcon());
            const QImage icon = first.icon();
            // Masking with 0xffffff drops alpha, so only the colour is compared.
            QCOMPARE(QColor(icon.pixel(icon.width() / 2, icon.height() / 2)).rgb() & 0xffffff, 0xff0000u);
        } else {
            QVERIFY(first.hasDefaultIcon());
        }
        // The tags index is not a folder of its own.
        for (const auto& orbel : orbels)
            QVERIFY(!orbel->title().contains(QStringLiteral("tag")));
    }

    void refusesBadInput_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QString>("message");
        // A plain HTML page with a link lacks the bookmark-file doctype, so sniffing the content
        // finds no known format.
        QTest::newRow("unknown format") << Maker([](const QString& f) {
            return writeNamed(f, "bookmarks.html",
                              "<html><body><a href='https://x.org/'>x</a></body></html>");
        }) << QStringLiteral("not a bookmark file Rizava knows");
        QTest::newRow("empty file") << Maker([](const QString& f) { return writeNamed(f, "e", {}); })
                                    << QStringLiteral("not a bookmark file Rizava knows");
        // The first 200 bytes of a valid file: still recognised by its start, but ending inside
        // the JSON.
        QTest::newRow("truncated chromium")
            << Maker([](const QString& f) { return writeNamed(f, "Bookmarks", chromiumFixture().left(200)); })
            << QStringLiteral("damaged");
        // JSON that names roots but holds a number where the folders should be.
        QTest::newRow("json without bookmarks") << Maker([](const QString& f) {
            return writeNamed(f, "x.json", "{\"roots\": 3, \"type\": \"folder\"}");
        }) << QStringLiteral("holds no browser bookmarks");
        // The header claims 10 bytes more than the block expands to, and the message names the
        // mismatch.
        QTest::newRow("lz4 size larger than block") << Maker([](const QString& f) {
            const QByteArray json = firefoxJsonFixture();
            return writeNamed(f, "a.jsonlz4", compressBackup(json, json.size() + 10));
        }) << QStringLiteral("another size than its header gives");
        // Claiming 10 bytes fewer than the expansion is reported as damage rather than as a size
        // mismatch.
        QTest::newRow("lz4 size smaller than block") << Maker([](const QString& f) {
            const QByteArray json = firefoxJsonFixture();
            return writeNamed(f, "a.jsonlz4", compressBackup(json, json.size() - 10));
        }) << QStringLiteral("damaged");
        // Dropping the last 20 bytes cuts the compressed block mid-stream.
        QTest::newRow("lz4 truncated block") << Maker([](const QString& f) {
            const QByteArray json = firefoxJsonFixture();
            return writeNamed(f, "a.jsonlz4", compressBackup(json, json.size()).chopped(20));
        }) << QStringLiteral("damaged");
        // The 8-byte marker and a single byte of the 4-byte size field, so the header itself is
        // incomplete.
        QTest::newRow("lz4 header only") << Maker([](const QString& f) {
            return writeNamed(f, "a.jsonlz4", QByteArray("mozLz40\0\x10", 9));
        }) << QStringLiteral("cut short");
        // A claimed size of 0xffffffff gets the limit message even though the block holds only two
        // bytes of JSON.
        QTest::newRow("lz4 huge claimed size") << Maker([](const QString& f) {
            return writeNamed(f, "a.jsonlz4", compressBackup("{}", 0xffffffffu));
        }) << QStringLiteral("more than Rizava can hold");
        // Zeros compress to a small block, so the file is small, but its honest header gives an
        // expansion one byte past largestJsonBytes. The expected message includes the bound in
        // megabytes.
        QTest::newRow("lz4 expanding beyond the bound") << Maker([](const QString& f) {
            const QByteArray zeros(BookmarkLimits::largestJsonBytes + 1, '\0');
            return writeNamed(f, "a.jsonlz4", compressBackup(zeros, zeros.size()));
        }) << QStringLiteral("more than Rizava can hold (32 MB)");
        // The string alone is largestJsonBytes long, so the whole text exceeds the bound by the
        // length of the wrapper around it.
        QTest::newRow("json beyond the bound") << Maker([](const QString& f) {
            QByteArray json = "{\"roots\": {}, \"x\": \"";
            json += QByteArray(BookmarkLimits::largestJsonBytes, 'x') + "\"}";
            return writeNamed(f, "Bookmarks", json);
        }) << QStringLiteral("more than 32 MB of JSON");
        // A valid SQLite file whose only table is unrelated to bookmarks.
        QTest::newRow("sqlite without bookmarks") << Maker([](const QString& f) {
            makeDatabase(f + QStringLiteral("/places.sqlite"), {QStringLiteral("CREATE TABLE t (x)")});
            return f + QStringLiteral("/places.sqlite");
        }) << QStringLiteral("not a bookmark database");
        // Writes the full places set first so there is a real database to spoil.
        QTest::newRow("sqlite corrupt") << Maker([](const QString& f) {
            writePlaces(f);
            QFile file(f + QStringLiteral("/places.sqlite"));
            file.open(QIODevice::ReadWrite);
            QByteArray data = file.readAll();
            // Keep the header so the format is told, wreck the pages behind it.
            for (qsizetype i = 100; i < data.size(); ++i)
                data[i] = char(i * 7);
            file.seek(0);
            file.write(data);
            return file.fileName();
        }) << QStringLiteral("database");
        // The tables the reader asks for must be stored tables: a view, a virtual table or a computed
        // column runs whatever work the file asks for while it is read.
        const QString places = u"CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT)"_s;
        // The view is a recursive query with no stopping condition, yielding rows without end,
        // each with a megabyte title. The reader has to refuse it by the table's kind.
        QTest::newRow("sqlite bookmarks a view") << Maker([places](const QString& f) {
            makeDatabase(f + u"/places.sqlite"_s,
                         {places,
                          u"CREATE VIEW moz_bookmarks AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                          "SELECT i + 1 FROM n) SELECT i AS id, 2 AS type, NULL AS fk, i - 1 AS parent, "
                          "0 AS position, zeroblob(1000000) AS title, 'x' AS guid FROM n"_s});
            return f + u"/places.sqlite"_s;
        }) << u"no bookmark tables of the form Rizava reads"_s;
        // An FTS4 virtual table stands in the bookmarks table's place, with the same column names.
        QTest::newRow("sqlite bookmarks a virtual table") << Maker([places](const QString& f) {
            makeDatabase(f + u"/places.sqlite"_s,
                         {places, u"CREATE VIRTUAL TABLE moz_bookmarks USING fts4(id, type, fk, parent, "
                                  "position, title, guid)"_s});
            return f + u"/places.sqlite"_s;
        }) << u"no bookmark tables of the form Rizava reads"_s;
        // The title is a generated column that computes a 500,000,000-byte blob whenever it is
        // read. One root row is inserted so the table is not empty.
        QTest::newRow("sqlite computed title") << Maker([places](const QString& f) {
            makeDatabase(f + u"/places.sqlite"_s,
                         {places,
                          u"CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, "
                          "fk INTEGER, parent INTEGER, position INTEGER, title BLOB GENERATED ALWAYS AS "
                          "(zeroblob(500000000)) VIRTUAL, guid TEXT)"_s,
                          u"INSERT INTO moz_bookmarks (id, type, parent, position, guid) VALUES "
                          "(1, 2, 0, 0, 'root________')"_s});
            return f + u"/places.sqlite"_s;
        }) << u"no bookmark tables of the form Rizava reads"_s;
        // Here moz_places is the view, a cross join of the bookmarks table with itself, so the
        // places table is checked as well as the bookmarks table.
        QTest::newRow("sqlite places a view") << Maker([](const QString& f) {
            makeDatabase(f + u"/places.sqlite"_s,
                         {u"CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, "
                          "parent INTEGER, position INTEGER, title TEXT, guid TEXT)"_s,
                          u"CREATE VIEW moz_places AS SELECT a.id AS id, a.title || b.title AS url FROM "
                          "moz_bookmarks a, moz_bookmarks b"_s});
            return f + u"/places.sqlite"_s;
        }) << u"no bookmark tables of the form Rizava reads"_s;
        // A folder title is replaced by a string one byte longer than largestDatabaseValueBytes,
        // in an otherwise sound database.
        QTest::newRow("sqlite value beyond the limit") << Maker([](const QString& f) {
            writePlaces(f);
            makeDatabase(f + u"/places.sqlite"_s, {u"UPDATE moz_bookmarks SET title = ? WHERE id = 10"_s},
                         {{QString(BookmarkLimits::largestDatabaseValueBytes + 1, u'x')}});
            return f + u"/places.sqlite"_s;
        }) << u"too big"_s;
        // Resizing an empty file makes one of largestFileBytes whose contents read as zeros. The
        // message shows that the log beside the database is counted against the file size limit.
        QTest::newRow("sqlite log beyond the size limit") << Maker([](const QString& f) {
            writePlaces(f);
            // Sparse: it takes no room on the disk, and must take none in the copy either.
            QFile log(f + u"/places.sqlite-wal"_s);
            log.open(QIODevice::WriteOnly);
            log.resize(BookmarkLimits::largestFileBytes);
            return f + u"/places.sqlite"_s;
        }) << u"larger than any bookmark database"_s;
        // Rows 2 and 3 name each other as parent and no row is the root, so the tree has nowhere
        // to start.
        QTest::newRow("sqlite without root") << Maker([](const QString& f) {
            makeDatabase(
                f + QStringLiteral("/places.sqlite"),
                {QStringLiteral("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT)"),
                 QStringLiteral("CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, "
                                "fk INTEGER, parent INTEGER, position INTEGER, title TEXT, guid TEXT)"),
                 QStringLiteral("INSERT INTO moz_bookmarks VALUES (2, 2, NULL, 3, 0, 'a', 'a'), "
                                "(3, 2, NULL, 2, 0, 'b', 'b')")});
            return f + QStringLiteral("/places.sqlite");
        }) << QStringLiteral("no root folder");
        // The path does not exist. It gets the same message as the pipe: both are refused by what
        // the path is.
        QTest::newRow("missing file") << Maker([](const QString& f) { return f + QStringLiteral("/none"); })
                                      << QStringLiteral("not a regular file");
        QTest::newRow("pipe") << Maker([](const QString& f) {
            const QString path = f + QStringLiteral("/pipe");
            // mkfifo makes a named pipe. Opening it for reading would wait for a writer, so it has
            // to be turned down by its type.
            mkfifo(QFile::encodeName(path).constData(), 0600);
            return path;
        }) << QStringLiteral("not a regular file");
        // 150 folders, each opened inside the last, with none closed.
        QTest::newRow("html nested too deep") << Maker([](const QString& f) {
            QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL>";
            for (int i = 0; i < 150; ++i)
                html += "<DT><H3>f</H3><DL>";
            return writeNamed(f, "deep.html", html);
        }) << QStringLiteral("nested more than");
        QTest::newRow("chromium nested too deep") << Maker([](const QString& f) {
            QByteArray node = "{\"type\":\"url\",\"name\":\"x\",\"url\":\"https://x.org/\"}";
            for (int i = 0; i < 150; ++i)
                node = "{\"type\":\"folder\",\"name\":\"f\",\"children\":[" + node + "]}";
            return writeNamed(f, "Bookmarks", "{\"roots\":{\"bookmark_bar\":" + node + "}}");
        }) << QStringLiteral("nested more than");
    }

    void refusesBadInput()
    {
        QFETCH(Maker, make);
        QFETCH(QString, message);
        const QTemporaryDir folder;
        const QString path = make(folder.path());
        QString error;
        // An empty optional means refusal, and error must then hold the row's fragment; the full
        // text is printed if it does not.
        QVERIFY(!BookmarkReader::read(path, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void readsCopyNotTheLockedOriginal()
    {
        // The browser holds an exclusive lock on its database while it runs; the reader works on a copy.
        const QTemporaryDir folder;
        writePlaces(folder.path());
        const QString path = folder.filePath(QStringLiteral("places.sqlite"));
        // locking_mode EXCLUSIVE makes this connection keep any lock it takes, and BEGIN EXCLUSIVE
        // takes it at once, so no other connection can read the file in place.
        QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        locker.setDatabaseName(path);
        QVERIFY(locker.open());
        QSqlQuery lock(locker);
        QVERIFY(lock.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // The bytes are read while the lock is held, to compare with the file after the read.
        const QByteArray before = [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        QString error;
        const std::optional<Bookmark> root = BookmarkReader::read(path, &error);
        QVERIFY2(root, qPrintable(error));
        // Two children, the menu and the toolbar folders; the tags folder is not among them.
        QCOMPARE(root->children.size(), 2);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // No journal file appears beside the original.
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
        // The transaction is rolled back, the query finished, the connection closed and locker
        // reset to an empty QSqlDatabase before removeDatabase. Qt expects no object to hold the
        // connection when it is removed.
        lock.exec(QStringLiteral("ROLLBACK"));
        lock.finish();
        locker.close();
        locker = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    }

    void htmlIconsThatAreNoPicturesGiveTheDefaultIcon_data()
    {
        QTest::addColumn<QString>("icon");
        // A data URL whose type is text, not an image.
        QTest::newRow("text") << QStringLiteral("data:text/plain;base64,aGVsbG8=");
        // An image type with characters that base64 cannot hold.
        QTest::newRow("bad base64") << QStringLiteral("data:image/png;base64,@@@@");
        // A web address instead of inline data; it too must end as the default icon.
        QTest::newRow("not data") << QStringLiteral("https://example.com/favicon.ico");
        // A PNG header claiming 60000 x 60000 pixels: refused before any pixel is decoded.
        QByteArray bomb = redPng();
        // In a PNG, the 8-byte signature is followed by the IHDR length, then its type at offset
        // 12, width at 16 and height at 20. The CRC covers the type and the 13 data bytes, 17
        // bytes from offset 12, and sits at offset 29. Recomputing it keeps the doctored header
        // valid.
        qToBigEndian<quint32>(60000, bomb.data() + 16);
        qToBigEndian<quint32>(60000, bomb.data() + 20);
        qToBigEndian<quint32>(crc32(bomb.mid(12, 17)), bomb.data() + 29);
        QTest::newRow("image bomb") << QStringLiteral("data:image/png;base64,") +
                                           QString::fromLatin1(bomb.toBase64());
    }

    void htmlIconsThatAreNoPicturesGiveTheDefaultIcon()
    {
        QFETCH(QString, icon);
        const QTemporaryDir folder;
        const QString path =
            writeNamed(folder.path(), "b.html",
                       "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL><DT><A HREF=\"https://a.org/\" "
                       "ICON=\"" +
                           icon.toLatin1() + "\">A</A></DL>");
        // No error pointer is passed; the read must still succeed.
        const std::optional<Bookmark> root = BookmarkReader::read(path, nullptr);
        QVERIFY(root);
        BookmarkImport::Summary summary;
        const OrbelList orbels = BookmarkImport::orbels(
            *root, {&*root}, [] { return QStringLiteral("i.png"); }, &summary);
        QCOMPARE(orbels.size(), 1);
        QVERIFY(orbels[0]->links()->first()->hasDefaultIcon());
        // A refused icon does not count among linksWithIcons.
        QCOMPARE(summary.linksWithIcons, 0);
    }

    void storedSmallIconsComeSharp_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("side");
        QTest::addColumn<QRect>("picture"); // where the picture lies in the icon
        QImage halves(16, 16, QImage::Format_RGB32);
        halves.fill(Qt::blue);
        // The left half, x 0 to 7, is red, and the right half blue.
        QPainter(&halves).fillRect(0, 0, 8, 16, Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        halves.save(&buffer, "PNG");
        // Each stored pixel becomes a 3 x 3 block, making a 48-pixel picture at offset 16 in an
        // 80-pixel icon, with 16 pixels of surround on each side.
        QTest::newRow("16 px PNG, a tile of 3 x 3 blocks")
            << u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64()) << 80
            << QRect(16, 16, 48, 48);
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                               "<rect width='8' height='16' fill='#ff0000'/>"
                               "<rect x='8' width='8' height='16' fill='#0000ff'/></svg>";
        // The SVG is drawn at the full 180 pixels from its shapes, so the picture fills the icon
        // and the colour split falls at x 90.
        QTest::newRow("SVG declaring 16 px, drawn at 180")
            << u"data:image/svg+xml;base64,"_s + QString::fromLatin1(svg.toBase64()) << 180
            << QRect(0, 0, 180, 180);
    }

    // A browser that kept only a small icon gives no blurred one: every pixel of the imported icon is the
    // red or blue of the stored picture, or the one colour around it.
    void storedSmallIconsComeSharp()
    {
        QFETCH(QString, icon);
        QFETCH(int, side);
        QFETCH(QRect, picture);
        const QTemporaryDir folder;
        const QString path =
            writeNamed(folder.path(), "b.html",
                       "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL><DT><A HREF=\"https://a.org/\" "
                       "ICON=\"" +
                           icon.toLatin1() + "\">A</A></DL>");
        const std::optional<Bookmark> root = BookmarkReader::read(path, nullptr);
        QVERIFY(root);
        const OrbelList orbels = BookmarkImport::orbels(
            *root, {&*root}, [] { return QStringLiteral("i.png"); }, nullptr);
        // Converting to RGB32 drops alpha, so pixels compare as plain RGB values.
        const QImage imported = orbels.at(0)->links()->first()->icon().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(imported.size(), QSize(side, side));
        // In the PNG row the corner lies outside the picture and so gives the surround colour. In
        // the SVG row no pixel lies outside, so the corner is never used.
        const QRgb around = imported.pixel(0, 0);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // In the PNG row the picture spans x 16 to 63 and the split is 16 + 48 / 2 = 40: x
                // 16 to 39 must be red, 40 to 63 blue, and all else the corner colour. In the SVG
                // row the split is 0 + 90.
                const QRgb expected = !picture.contains(x, y)                    ? around
                                      : x < picture.left() + picture.width() / 2 ? qRgb(255, 0, 0)
                                                                                 : qRgb(0, 0, 255);
                QCOMPARE(imported.pixel(x, y), expected);
            }
    }

    void htmlOddNesting()
    {
        // Missing </A>, </H3> and </DL>, an extra </DL>, links at the top level and an empty folder.
        const QTemporaryDir folder;
        const QString path =
            writeNamed(folder.path(), "odd.htm",
                       "<!doctype netscape-bookmark-file-1>\n<h1>My &quot;marks&quot;</h1>"
                       "<dl><dt><a href=\"https://top.org/\">Top\n  one<dt><h3>Empty</h3><dl></dl>"
                       "<dt><h3>Open<dl><dt><a href=\"https://in.org/\">In</a></dl></dl></dl>"
                       "<dt><a href=\"https://after.org/\">After</a>");
        QString error;
        const std::optional<Bookmark> root = BookmarkReader::read(path, &error);
        QVERIFY2(root, qPrintable(error));
        // The root takes its title from the H1, with the &quot; entities decoded.
        QCOMPARE(root->title, QStringLiteral("My \"marks\""));
        // Four children in file order: the first link, Empty, Open and the link after the surplus
        // closing tags. The stray </DL> does not end the document.
        QCOMPARE(root->children.size(), 4);
        // The unclosed link's text runs up to the next <dt>, and the newline and indent inside it
        // collapse to one space.
        QCOMPARE(root->children[0].title, QStringLiteral("Top one"));
        QCOMPARE(root->children[1].children.size(), 0);
        // Open's H3 is never closed, yet its title ends at <dl> and the link inside stays its
        // child.
        QCOMPARE(root->children[2].title, QStringLiteral("Open"));
        QCOMPARE(root->children[2].children.size(), 1);
        QCOMPARE(root->children[3].url, QStringLiteral("https://after.org/"));

        BookmarkImport::Summary summary;
        const OrbelList orbels = BookmarkImport::orbels(
            *root, BookmarkImport::everyFolder(*root), [] { return QString(); }, &summary);
        // The root's two loose links make it an orbel under its own title. Empty holds none, so it
        // is counted rather than made.
        QCOMPARE(orbels.size(), 2);
        QCOMPARE(orbels[0]->title(), QStringLiteral("My \"marks\""));
        QCOMPARE(orbels[0]->links()->size(), 2);
        QCOMPARE(orbels[1]->title(), QStringLiteral("Open"));
        QCOMPARE(summary.emptyFolders, 1);
        // summaryText reports the empty-folder count in words.
        QVERIFY(BookmarkImport::summaryText(summary).contains(QStringLiteral("1 folder without links")));
    }

    void ampersandsAreDecodedInOnePass()
    {
        // Each "&" looks a few characters ahead for its ";", not through the rest of the file.
        const QTemporaryDir folder;
        // 2 MiB of '&' fill the address, the icon attribute and the title. The ';' after </DL>
        // gives any decoder that scans ahead to the end of the file something to find; such a scan
        // from every '&' would take time in the square of this length.
        const QByteArray ampersands(2 * 1024 * 1024, '&');
        const QString path =
            writeNamed(folder.path(), "amp.html",
                       "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL><DT><A HREF=\"https://a.org/?" + ampersands +
                           "\" ICON=\"" + ampersands + "\">" + ampersands + "&amp;&#59;</A></DL>;");
        QString error;
        const std::optional<Bookmark> root = BookmarkReader::read(path, &error);
        QVERIFY2(root, qPrintable(error));
        QCOMPARE(root->children.size(), 1);
        const Bookmark& link = root->children.first();
        // Each bare '&' is kept as it is, &amp; becomes '&' and &#59; becomes ';', so the title is
        // the run followed by "&;".
        QCOMPARE(link.title, QString::fromLatin1(ampersands) + u"&;"_s);
        QCOMPARE(link.url.size(), 15 + ampersands.size());
    }

    void storedIconsAreDecodedOncePerImportWithinOneBudget_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("distinctIcons");
        QTest::addColumn<int>("withIcons");
        QTest::addColumn<int>("notRead");
        // Each icon has the most pixels one may have; the budget is spent after 64 of them.
        const int perBudget = int(BookmarkLimits::importIconPixelBudget / BookmarkLimits::largestIconPixels);
        QTest::newRow("one icon shared by many links") << perBudget + 36 << 1 << perBudget + 36 << 0;
        QTest::newRow("more different icons than the budget")
            << perBudget + 6 << perBudget + 6 << perBudget << 6;
    }

    void storedIconsAreDecodedOncePerImportWithinOneBudget()
    {
        QFETCH(int, links);
        QFETCH(int, distinctIcons);
        QFETCH(int, withIcons);
        QFETCH(int, notRead);
        // The square root, rounded down, gives a side whose area is as close to largestIconPixels
        // as a square allows.
        const int side = int(std::sqrt(double(BookmarkLimits::largestIconPixels)));
        QList<QByteArray> icons;
        for (int i = 0; i < distinctIcons; ++i) {
            QImage image(side, side, QImage::Format_RGB32);
            // Each i gives a different colour, so every encoded PNG differs; link i then takes
            // icon i % distinctIcons.
            image.fill(qRgb(i, 255 - i, 7));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            icons.append(bytes);
        }
        Bookmark root(Bookmark::Kind::Folder, u"Icons"_s);
        for (int i = 0; i < links; ++i) {
            Bookmark link(Bookmark::Kind::Link, u"l%1"_s.arg(i));
            link.url = u"https://l%1.example/"_s.arg(i);
            link.iconData = icons[i % distinctIcons];
            root.children.append(link);
        }
        BookmarkImport::Summary summary;
        const OrbelList orbels = BookmarkImport::orbels(
            root, {&root}, [] { return QString(); }, &summary);
        QCOMPARE(orbels.size(), 1);
        QCOMPARE(summary.linksWithIcons, withIcons);
        QCOMPARE(summary.iconsNotRead, notRead);
        const LinkList& imported = *orbels[0]->links();
        QCOMPARE(imported.size(), links);
        // The first link always falls within the budget; the last is left over only when some
        // icons went unread.
        QVERIFY(!imported.first()->hasDefaultIcon());
        QCOMPARE(imported.last()->hasDefaultIcon(), notRead > 0);
        // The summary line naming the unread count appears exactly when some icons went unread.
        QCOMPARE(BookmarkImport::summaryText(summary).contains(
                     u"%1 stored icons beyond what one import decodes"_s.arg(notRead)),
                 notRead > 0);
    }

    // Asked to stop, every reader ends with nothing, whatever the format.
    void aStopEndsTheReading_data() { readsEverySource_data(); }

    void aStopEndsTheReading()
    {
        QFETCH(Maker, make);
        const QTemporaryDir folder;
        const QString path = make(folder.path());
        int asked = 0;
        QString error;
        // The stop callback answers yes every time it is asked. The read must give nothing and
        // must have asked at least once, so every format's reader consults it.
        QVERIFY(!BookmarkReader::read(path, &error, [&asked] {
            ++asked;
            return true;
        }));
        QVERIFY(asked > 0);
    }

    void anImportStopsWhereItsProgressSaysSo_data()
    {
        // stopAt is the done count at which progress first answers false. linksMade is how many
        // names were asked for by then.
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<int>("linksMade");
        QTest::newRow("before the first link") << 0 << 0;
        QTest::newRow("midway") << 4 << 4;
        // Told that all are done, it may still be stopped, and then gives nothing either.
        QTest::newRow("at the end") << 10 << 10;
        QTest::newRow("never") << 11 << 10;
    }

    void anImportStopsWhereItsProgressSaysSo()
    {
        QFETCH(int, stopAt);
        QFETCH(int, linksMade);
        Bookmark root(Bookmark::Kind::Folder, u"Sites"_s);
        Bookmark inner(Bookmark::Kind::Folder, u"Inner"_s);
        // Ten links, six in the root and four in Inner, each with the red icon, so every link asks
        // the name callback once.
        for (int i = 0; i < 10; ++i) {
            Bookmark link(Bookmark::Kind::Link, u"l%1"_s.arg(i));
            link.url = u"https://l%1.example/"_s.arg(i);
            link.iconData = redPng();
            (i < 6 ? root : inner).children.append(link);
        }
        root.children.append(inner);
        int made = 0;
        QList<int> told;
        QSet<int> totals;
        BookmarkImport::Summary summary;
        const OrbelList orbels = BookmarkImport::orbels(
            root, BookmarkImport::everyFolder(root),
            [&made] {
                ++made;
                return QString();
            },
            &summary,
            [&](int done, int total) {
                told.append(done);
                totals.insert(total);
                return done < stopAt;
            });
        QCOMPARE(made, linksMade);
        // With stopAt 11 the callback never stops the run, so it is called with 0 to 10, eleven
        // times in all.
        QCOMPARE(told.size(), std::min(stopAt, 10) + 1);
        QCOMPARE(told.last(), std::min(stopAt, 10));
        // total is always 10, the links of both folders together, not a count per folder.
        QCOMPARE(totals, QSet<int>{10});
        // Any stop gives no orbels, even one after the last link; only a run never stopped gives
        // the root and Inner.
        QCOMPARE(orbels.size(), stopAt > 10 ? 2 : 0);
    }

    void controlCharactersDoNotEnter()
    {
        const QTemporaryDir folder;
        const QString path =
            writeNamed(folder.path(), "c.html",
                       QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1><H1>Me\x01nu</H1><DL>"
                                  "<DT><A HREF=\"https://a.org/\x1b[0m\">A\0B\aC\tD</A></DL>",
                                  102));
        QString error;
        const std::optional<Bookmark> root = BookmarkReader::read(path, &error);
        QVERIFY2(root, qPrintable(error));
        const OrbelList orbels = BookmarkImport::orbels(
            *root, {&*root}, [] { return QString(); }, nullptr);
        QCOMPARE(orbels.size(), 1);
        // The \x01 in the heading is dropped, leaving "Menu".
        QCOMPARE(orbels[0]->title(), u"Menu"_s);
        const auto link = orbels[0]->links()->first();
        // The tab is kept, and then made a space as every run of blanks in an imported title.
        QCOMPARE(link->title(), u"ABC D"_s);
        // The escape byte is dropped, but the printable "[0m" after it stays.
        QCOMPARE(link->url(), u"https://a.org/[0m"_s);
    }

    void placesFilesBesideAreTakenOnlyAsRegularFiles_data()
    {
        QTest::addColumn<QString>("linked");
        QTest::newRow("icons") << u"favicons.sqlite"_s;
        QTest::newRow("log") << u"places.sqlite-wal"_s;
    }

    void placesFilesBesideAreTakenOnlyAsRegularFiles()
    {
        // A link beside the database may point anywhere (a device, a file of the user's elsewhere): it is
        // not followed, and the bookmarks are read without it.
        QFETCH(QString, linked);
        const QTemporaryDir folder;
        const QTemporaryDir elsewhere;
        // Both folders hold a full places set, so a file moved elsewhere can take its twin's place
        // there.
        writePlaces(folder.path());
        writePlaces(elsewhere.path());
        const QString moved = elsewhere.filePath(linked);
        // writePlaces made favicons.sqlite but no log. The icon database is moved elsewhere, with
        // its twin removed first because rename does not overwrite; for the log, an oversized file
        // is made elsewhere instead.
        if (QFile::exists(folder.filePath(linked))) {
            QVERIFY(QFile::remove(moved));
            QVERIFY(QFile::rename(folder.filePath(linked), moved));
        } else {
            // Larger than any database may be: followed, it would fail the reading.
            QFile log(moved);
            QVERIFY(log.open(QIODevice::WriteOnly));
            QVERIFY(log.resize(BookmarkLimits::largestFileBytes + 1));
        }
        // The entry beside the database is now a symbolic link pointing outside its folder.
        QVERIFY(QFile::link(moved, folder.filePath(linked)));
        QString error;
        const std::optional<Bookmark> root =
            BookmarkReader::read(folder.filePath(u"places.sqlite"_s), &error);
        QVERIFY2(root, qPrintable(error));
        // children[1] is the toolbar folder, whose first child is Work.
        const Bookmark& work = root->children[1].children[0];
        QCOMPARE(work.title, u"Work"_s);
        // With the icon database behind a link, the first link has no stored icon. With the log
        // behind a link, the icon is still read.
        QCOMPARE(work.children[0].iconData.isEmpty(), linked == u"favicons.sqlite"_s);
    }

    void aDatabaseChosenThroughALinkIsRead()
    {
        // The user chose the link; only the files taken from beside it are refused as links.
        const QTemporaryDir folder;
        const QTemporaryDir elsewhere;
        writePlaces(elsewhere.path());
        // The chosen path is itself a link to a database in another folder.
        QVERIFY(QFile::link(elsewhere.filePath(u"places.sqlite"_s), folder.filePath(u"places.sqlite"_s)));
        QString error;
        const std::optional<Bookmark> root =
            BookmarkReader::read(folder.filePath(u"places.sqlite"_s), &error);
        QVERIFY2(root, qPrintable(error));
        QCOMPARE(root->children[1].children[0].title, u"Work"_s);
    }

    void copiesOfAKilledReadAreRemovedByTheNext()
    {
        const QTemporaryDir temporary;
        const QTemporaryDir folder;
        writePlaces(folder.path());
        // TMPDIR is pointed at a fresh folder so the reader's copies land where the test can list
        // them.
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        // A run that has ended (its process is gone) and one still going (this test's parent).
        QProcess ended;
        // Starting and awaiting the true command yields a process id that has just exited.
        ended.start(u"true"_s, {});
        QVERIFY(ended.waitForStarted());
        const qint64 endedProcess = ended.processId();
        QVERIFY(ended.waitForFinished());
        // A copy folder's name holds a prefix with the user id, the process id of the run that
        // made it, and a random suffix. Per the comment above, the ended process marks a left-over
        // copy and the live parent one still in use.
        const QString prefix = u"rizava-places-%1-"_s.arg(::getuid());
        const QString left = temporary.filePath(prefix + QString::number(endedProcess) + u"-AbC123"_s);
        const QString going = temporary.filePath(prefix + QString::number(::getppid()) + u"-XyZ789"_s);
        for (const QString& copy : {left, going}) {
            QVERIFY(QDir().mkpath(copy));
            // Each folder gets a placeholder database file.
            writeFile(copy + u"/places.sqlite"_s, "copy");
        }
        QString error;
        const std::optional<Bookmark> root =
            BookmarkReader::read(folder.filePath(u"places.sqlite"_s), &error);
        const QStringList afterwards =
            QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // TMPDIR is restored before the checks, so a failing QVERIFY does not leave it changed.
        qputenv("TMPDIR", previous);
        QVERIFY2(root, qPrintable(error));
        // Its own copy is gone too.
        QVERIFY2(afterwards == QStringList{QFileInfo(going).fileName()}, qPrintable(afterwards.join(u' ')));
    }

    void manyBookmarksStayBounded()
    {
        // Beyond the bound the file is refused with a message, not read until memory runs out.
        const QTemporaryDir folder;
        QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL>";
        const QByteArray entry = "<DT><A HREF=\"https://e.org/\">e</A>\n";
        // reserve sizes the buffer once for all the entries appended below.
        html.reserve(html.size() + entry.size() * (BookmarkLimits::largestEntryCount + 1));
        // i runs from 0 through largestEntryCount inclusive, so the file holds one entry more than
        // the bound.
        for (qsizetype i = 0; i <= BookmarkLimits::largestEntryCount; ++i)
            html += entry;
        const QString path = writeNamed(folder.path(), "many.html", html);
        QString error;
        QVERIFY(!BookmarkReader::read(path, &error));
        QVERIFY2(error.contains(QStringLiteral("more than")), qPrintable(error));
    }
};

// QTEST_GUILESS_MAIN builds main with a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestBookmarkReader)
#include "tst_BookmarkReader.moc"
