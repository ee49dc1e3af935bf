// Import of browser bookmark files without icon fetching, per format, at growing sizes: reading the file
// into the bookmark tree and turning every folder into orbels. Time should grow linearly with the count.
#include "bookmarks/BookmarkImport.h"
#include "bookmarks/BookmarkReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <lz4.h>

namespace {

// Each folder holds 25 links, so 1000 links make 40 folders and 40000 make 1600. Every generator
// starts a new folder at each multiple of this number.
constexpr int linksPerFolder = 25;

// Passed as the first benchmark argument and also numbered into each generated file name.
enum Format
{
    Html,
    Chromium,
    FirefoxJson,
    FirefoxJsonLz4,
    Places
};

QString title(int i)
{
    // The ampersand makes the HTML generator escape each title, so that form carries an entity.
    return QStringLiteral("Site number %1 & more").arg(i);
}

QString address(int i)
{
    return QStringLiteral("https://site%1.example.org/page?id=%1").arg(i);
}

QByteArray html(int count)
{
    QString text = QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<H1>Bookmarks</H1>\n<DL><p>\n");
    for (int i = 0; i < count; ++i) {
        // From the second folder on, the previous folder's list is closed before the new heading
        // opens, so i = 25 closes Folder 0 and opens Folder 1.
        if (i % linksPerFolder == 0)
            text += QStringLiteral("%1<DT><H3>Folder %2</H3>\n<DL><p>\n")
                        .arg(i == 0 ? QString() : QStringLiteral("</DL><p>\n"))
                        .arg(i / linksPerFolder);
        text += QStringLiteral("<DT><A HREF=\"%1\">%2</A>\n").arg(address(i), title(i).toHtmlEscaped());
    }
    // Closes the last folder's list and then the outer list.
    text += QStringLiteral("</DL><p>\n</DL><p>\n");
    return text.toUtf8();
}

QByteArray json(int count, bool firefox)
{
    QString text = firefox
                       ? QStringLiteral("{\"type\":\"text/x-moz-place-container\",\"root\":\"placesRoot\","
                                        "\"children\":[{\"type\":\"text/x-moz-place-container\",\"root\":"
                                        "\"toolbarFolder\",\"title\":\"toolbar\",\"children\":[")
                       : QStringLiteral("{\"roots\":{\"bookmark_bar\":{\"type\":\"folder\",\"name\":\"Bar\","
                                        "\"children\":[");
    for (int i = 0; i < count; ++i) {
        if (i % linksPerFolder == 0) {
            // The previous folder's children array and object are closed, with a comma before the
            // next folder.
            if (i > 0)
                text += QStringLiteral("]},");
            text += firefox
                        ? QStringLiteral("{\"type\":\"text/x-moz-place-container\",\"title\":\"Folder %1\","
                                         "\"children\":[")
                              .arg(i / linksPerFolder)
                        : QStringLiteral("{\"type\":\"folder\",\"name\":\"Folder %1\",\"children\":[")
                              .arg(i / linksPerFolder);
        } else {
            // Links after the first in a folder are separated by commas.
            text += QLatin1Char(',');
        }
        text += firefox ? QStringLiteral("{\"type\":\"text/x-moz-place\",\"title\":\"%1\",\"uri\":\"%2\"}")
                        : QStringLiteral("{\"type\":\"url\",\"name\":\"%1\",\"url\":\"%2\"}");
        // Fills the %1 and %2 of the template just appended; the earlier text has no such markers
        // because the titles and addresses contain none.
        text = text.arg(title(i), address(i));
    }
    // With links, this closes the last folder and then the top folder's array and object. Without
    // links, it closes only the top folder's.
    text += count > 0 ? QStringLiteral("]}]}") : QStringLiteral("]}");
    // For Firefox this closes the root's children array and object; for Chromium it closes the
    // roots object and the outer object.
    text += firefox ? QStringLiteral("]}") : QStringLiteral("}}");
    return text.toUtf8();
}

QByteArray compressed(const QByteArray& text)
{
    QByteArray block(LZ4_compressBound(int(text.size())), Qt::Uninitialized);
    // The buffer is sized to the worst-case compressed length, then cut to the bytes actually
    // produced.
    block.truncate(LZ4_compress_default(text.constData(), block.data(), int(text.size()), int(block.size())));
    char size[4];
    qToLittleEndian<quint32>(quint32(text.size()), size);
    // An 8-byte magic, then the uncompressed length as 4 little-endian bytes, then one LZ4 block.
    return QByteArray("mozLz40\0", 8) + QByteArray(size, 4) + block;
}

void writePlaces(const QString& path, int count)
{
    {
        // The inner scope destroys the database handle and queries before removeDatabase, which
        // otherwise finds the connection still in use.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        database.setDatabaseName(path);
        database.open();
        QSqlQuery query(database);
        query.exec(QStringLiteral("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT, title TEXT)"));
        query.exec(
            QStringLiteral("CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, "
                           "parent INTEGER, position INTEGER, title TEXT, guid TEXT)"));
        // One transaction around all inserts, so SQLite does not commit each row separately.
        query.exec(QStringLiteral("BEGIN"));
        // Rows 1 and 2 are the root and the toolbar folder. Type 2 marks folders here and below.
        query.exec(QStringLiteral("INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 0, '', 'root________'), "
                                  "(2, 2, NULL, 1, 0, 'toolbar', 'toolbar_____')"));
        QSqlQuery place(database);
        place.prepare(QStringLiteral("INSERT INTO moz_places VALUES (?, ?, NULL)"));
        QSqlQuery mark(database);
        mark.prepare(QStringLiteral("INSERT INTO moz_bookmarks VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // Ids start at 10 to stay clear of 1 and 2. Folders and links share this counter, so with
        // 30 links Folder 0 is 10, its links are 11 to 35, and Folder 1 is 36.
        qint64 id = 10;
        qint64 folder = 0;
        for (int i = 0; i < count; ++i) {
            if (i % linksPerFolder == 0) {
                folder = id++;
                mark.addBindValue(folder);
                mark.addBindValue(2);
                mark.addBindValue(QVariant());
                // Each folder's parent is the toolbar, row 2. Its position is the folder number
                // and its guid is its id as text.
                mark.addBindValue(2);
                mark.addBindValue(i / linksPerFolder);
                mark.addBindValue(QStringLiteral("Folder %1").arg(i / linksPerFolder));
                mark.addBindValue(QString::number(folder));
                mark.exec();
            }
            // Place ids are i + 1, which is the fk of the matching bookmark row.
            place.addBindValue(i + 1);
            place.addBindValue(address(i));
            place.exec();
            const qint64 own = id++;
            mark.addBindValue(own);
            mark.addBindValue(1);
            mark.addBindValue(i + 1);
            mark.addBindValue(folder);
            // The position within the folder runs from 0 to 24.
            mark.addBindValue(i % linksPerFolder);
            mark.addBindValue(title(i));
            mark.addBindValue(QString::number(own));
            mark.exec();
        }
        query.exec(QStringLiteral("COMMIT"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

QString makeFile(const QTemporaryDir& folder, Format format, int count)
{
    // FirefoxJson with 1000 gives bookmarks-2-1000, so each run's file has its own name in the
    // shared folder.
    const QString path = folder.filePath(QStringLiteral("bookmarks-%1-%2").arg(int(format)).arg(count));
    if (format == Places) {
        writePlaces(path, count);
        return path;
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    switch (format) {
    case Html:
        file.write(html(count));
        break;
    case Chromium:
        file.write(json(count, false));
        break;
    case FirefoxJson:
        file.write(json(count, true));
        break;
    // Reached only by FirefoxJsonLz4: the Firefox JSON, compressed.
    default:
        file.write(compressed(json(count, true)));
        break;
    }
    return path;
}

void importBookmarks(benchmark::State& state)
{
    // Static, so one folder holds the files of every run until the program exits.
    static QTemporaryDir folder;
    const auto format = Format(state.range(0));
    const int count = int(state.range(1));
    // Written before the timing loop, so only reading and conversion are timed.
    const QString path = makeFile(folder, format, count);
    int links = 0;
    for (auto _ : state) {
        QString error;
        const std::optional<Bookmark> root = BookmarkReader::read(path, &error);
        if (!root) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        BookmarkImport::Summary summary;
        // Restarts each iteration, so icon names run from icon_1.png each time.
        int serial = 0;
        const OrbelList orbels = BookmarkImport::orbels(
            *root, BookmarkImport::everyFolder(*root),
            [&serial] { return QStringLiteral("icon_%1.png").arg(++serial); }, &summary);
        links = summary.links;
        benchmark::DoNotOptimize(orbels);
    }
    // Checks the summary of the last iteration.
    if (links != count)
        state.SkipWithError("not every bookmark was imported");
    state.SetComplexityN(count);
    state.counters["links"] = links;
}

} // namespace

// Five formats times three sizes gives 15 runs of exactly 3 iterations each.
BENCHMARK(importBookmarks)
    ->ArgsProduct({{Html, Chromium, FirefoxJson, FirefoxJsonLz4, Places}, {1000, 10000, 40000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv)
{
    // The SQLite driver is a plugin: it needs an application object to be found.
    QCoreApplication app(argc, argv);
    // Removes the benchmark's own flags from argc and argv and reads them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
