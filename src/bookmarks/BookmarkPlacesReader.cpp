#include "bookmarks/BookmarkPlacesReader.h"

#include "bookmarks/BookmarkLimits.h"
#include "files/FileTree.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errorText(const char* text)
{
    return QCoreApplication::translate("BookmarkPlacesReader", text);
}

// The folders the copies are read from start with this, then the user's and the process's number: a
// folder left by a run that was killed is found and removed by the next.
QString copiesPrefix()
{
    return QStringLiteral("rizava-places-%1-").arg(::getuid());
}

void removeCopiesOfEndedRuns()
{
    const QDir temporary(QDir::tempPath());
    const QString prefix = copiesPrefix();
    for (const QString& name : FileTree::entryNames(temporary.path())) {
        if (!name.startsWith(prefix))
            continue;
        bool ok = false;
        const qint64 process = name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (ok && process != ::getpid() && ::kill(pid_t(process), 0) != 0 && errno == ESRCH)
            FileTree::removeTree(temporary.filePath(name));
    }
}

// Copies the regular file open on file to a new file at path, taking its size from budget: a sparse file
// of many gigabytes must not turn into as many written. False when it does not fit or the copy fails or is
// stopped.
bool copyOpenFile(FileDescriptor file, const QString& path, qint64* budget,
                  const std::function<bool()>& stopRequested)
{
    QFile from;
    struct stat status;
    if (!file.isValid() || ::fstat(file.get(), &status) != 0 || status.st_size > *budget ||
        !file.moveInto(from))
        return false;
    *budget -= status.st_size;
    QFile to(path);
    if (!to.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    qint64 left = status.st_size;
    while (left > 0) {
        const QByteArray chunk = from.read(std::min<qint64>(left, 1024 * 1024));
        if (chunk.isEmpty() || to.write(chunk) != chunk.size() || (stopRequested && stopRequested()))
            return false;
        left -= chunk.size();
    }
    return to.flush();
}

// Copies a database with its write-ahead log (which holds the browser's latest changes) into folder.
// The database is the file the user chose, links followed; its log and the icon database beside it are
// taken only as regular files, never through a link. Only the log may be missing or a link, left out.
bool copyDatabase(const QString& path, FileTree::LastLink link, const QString& folder, const QString& name,
                  qint64* budget, const std::function<bool()>& stopRequested)
{
    const QString copy = folder + QLatin1Char('/') + name;
    if (!copyOpenFile(FileTree::openRegularFile(path, link), copy, budget, stopRequested))
        return false;
    const QString log = path + QLatin1String("-wal");
    // A link in its place is not followed: the database is read as the last checkpoint left it.
    if (!FileTree::exists(log) || FileTree::isSymLink(log))
        return true;
    return copyOpenFile(FileTree::openRegularFile(log), copy + QLatin1String("-wal"), budget, stopRequested);
}

// What reading one database may cost: time, and steps of the database's engine, which a hostile file
// could otherwise make endless (a view in place of a table, joined with itself). The one who asked for the
// reading may also stop it.
struct Budget
{
    QDeadlineTimer deadline{BookmarkLimits::databaseMilliseconds};
    qint64 callsLeft = BookmarkLimits::databaseSteps / stepsPerCall;
    std::function<bool()> stopRequested;
    static constexpr int stepsPerCall = 10000;

    bool spent() const
    {
        return callsLeft < 0 || deadline.hasExpired() || (stopRequested && stopRequested());
    }
};

int stopWhenSpent(void* data)
{
    auto* budget = static_cast<Budget*>(data);
    --budget->callsLeft;
    return budget->spent() ? 1 : 0;
}

// One database connection of its own, closed and removed when it goes. Its statements stop when the
// budget, shared by every connection of one reading, is spent, and no value it reads may be larger than the
// limit on values.
class Connection
{
public:
    Connection(const QString& path, Budget& budget)
        : m_budget(budget),
          m_name(QStringLiteral("rizava-bookmarks-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        database.setDatabaseName(path);
        m_open = database.open();
        if (!m_open) {
            m_error = database.lastError().text();
            return;
        }
        const QVariant handle = database.driver()->handle();
        m_open = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0;
        if (!m_open) {
            m_error = QStringLiteral("no SQLite handle");
            return;
        }
        m_sqlite = *static_cast<sqlite3* const*>(handle.constData());
        sqlite3* sqlite = m_sqlite;
        sqlite3_limit(sqlite, SQLITE_LIMIT_LENGTH, int(BookmarkLimits::largestDatabaseValueBytes));
        sqlite3_progress_handler(sqlite, Budget::stepsPerCall, stopWhenSpent, &budget);
        QSqlQuery pragma(database);
        // Functions a schema names (in a view or a default) are not run on the schema's say.
        pragma.exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
        pragma.exec(QStringLiteral("PRAGMA query_only = ON"));
    }
    // A database held in memory, a copy of database's bytes, read only.
    Connection(const QByteArray& database, Budget& budget) : Connection(QStringLiteral(":memory:"), budget)
    {
        if (!m_open || database.isEmpty())
            return;
        auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(database.size())));
        if (copy == nullptr) {
            m_open = false;
            return;
        }
        std::memcpy(copy, database.constData(), size_t(database.size()));
        if (sqlite3_deserialize(m_sqlite, "main", copy, database.size(), database.size(),
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
            m_open = false;
            m_error = QString::fromUtf8(sqlite3_errmsg(m_sqlite));
        }
    }
    ~Connection() { QSqlDatabase::removeDatabase(m_name); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    bool budgetSpent() const { return m_budget.spent(); }

    // True when name is a table of its own (not a view, not a virtual table) holding columns as stored
    // values: anything else could run any amount of work while it is read.
    bool hasPlainTable(const QString& name, const QStringList& columns) const
    {
        QSqlQuery query(database());
        query.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
        query.addBindValue(name);
        if (!query.exec() || !query.next())
            return false;
        if (query.value(0).toString().trimmed().startsWith(QLatin1String("CREATE VIRTUAL"),
                                                           Qt::CaseInsensitive))
            return false;
        // Hidden columns (1) and computed ones (2, 3) are no stored values.
        QSqlQuery info(database());
        if (!info.exec(QStringLiteral("PRAGMA table_xinfo(%1)").arg(name)))
            return false;
        QStringList stored;
        while (info.next()) {
            if (info.value(6).toInt() == 0)
                stored.append(info.value(1).toString().toLower());
        }
        return std::all_of(columns.begin(), columns.end(),
                           [&](const QString& column) { return stored.contains(column); });
    }

private:
    const Budget& m_budget;
    sqlite3* m_sqlite = nullptr;
    QString m_name;
    bool m_open = false;
    QString m_error;
};

struct Row
{
    qint64 id = 0;
    int type = 0;
    QString title;
    QString url;
    QString guid;
};

QString tooCostlyMessage()
{
    return errorText("Reading the bookmark database took more than Rizava gives one file (%1 seconds); "
                     "it is not read.")
        .arg(BookmarkLimits::databaseMilliseconds / 1000);
}

QString builtInTitle(const QString& guid, const QString& title)
{
    if (guid == QLatin1String("menu________"))
        return errorText("Bookmarks Menu");
    if (guid == QLatin1String("toolbar_____"))
        return errorText("Bookmarks Toolbar");
    if (guid == QLatin1String("unfiled_____"))
        return errorText("Other Bookmarks");
    if (guid == QLatin1String("mobile______"))
        return errorText("Mobile Bookmarks");
    return title;
}

std::nullopt_t failure(QString* errorMessage, const QString& message)
{
    if (errorMessage)
        *errorMessage = message;
    return std::nullopt;
}

bool hasBookmarkTables(const Connection& connection)
{
    return connection.hasPlainTable(QStringLiteral("moz_bookmarks"),
                                    {QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("fk"),
                                     QStringLiteral("parent"), QStringLiteral("position"),
                                     QStringLiteral("title"), QStringLiteral("guid")}) &&
           connection.hasPlainTable(QStringLiteral("moz_places"),
                                    {QStringLiteral("id"), QStringLiteral("url")});
}

// The message for a query on connection that failed: the budget spent, or what the database said.
QString queryFailure(const Connection& connection, const char* text, const QSqlQuery& query)
{
    return connection.budgetSpent() ? tooCostlyMessage() : errorText(text).arg(query.lastError().text());
}

// Every entry's row, listed under its parent's id in the browser's order.
using RowsByParent = QHash<qint64, QList<Row>>;

std::optional<RowsByParent> rowsByParent(const Connection& connection, QString* errorMessage)
{
    if (!connection.isOpen())
        return failure(errorMessage,
                       errorText("The bookmark database could not be opened (%1).").arg(connection.error()));
    if (!hasBookmarkTables(connection))
        return failure(errorMessage,
                       errorText("The file is not a bookmark database: it has no bookmark tables "
                                 "of the form Rizava reads."));
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT b.id, b.type, b.parent, b.title, p.url, b.guid FROM moz_bookmarks b "
                           "LEFT JOIN moz_places p ON p.id = b.fk ORDER BY b.parent, b.position")))
        return failure(
            errorMessage,
            queryFailure(connection, "The file is not a bookmark database or it is damaged (%1).", query));
    RowsByParent children;
    qsizetype count = 0;
    while (query.next()) {
        if (++count > BookmarkLimits::largestEntryCount)
            return failure(errorMessage, BookmarkLimits::tooManyMessage());
        Row row{query.value(0).toLongLong(), query.value(1).toInt(), query.value(3).toString(),
                query.value(4).toString(), query.value(5).toString()};
        children[query.value(2).toLongLong()].append(std::move(row));
    }
    if (query.lastError().isValid())
        return failure(errorMessage,
                       queryFailure(connection, "The bookmark database is damaged (%1).", query));
    return children;
}

// Builds the bookmark tree from the rows of a database. Each entry is placed once: a damaged database whose
// parents form a loop still ends.
class TreeBuilder
{
public:
    explicit TreeBuilder(const RowsByParent& children) : m_children(children) {}

    std::optional<Bookmark> tree(QString* errorMessage)
    {
        // The root is the one entry without a parent (parent 0); its children are the browser's own folders.
        const QList<Row> top = m_children.value(0);
        if (top.size() != 1)
            return failure(errorMessage,
                           errorText("The bookmark database has no root folder; it is damaged."));
        Bookmark root(Bookmark::Kind::Folder, QString());
        m_placed.insert(top.first().id);
        if (!addChildren(top.first().id, root, 0))
            return failure(errorMessage, BookmarkLimits::tooDeepMessage());
        return root;
    }

private:
    // The kinds of row taken into the tree; rows of any other kind are left out.
    enum RowType
    {
        LinkRow = 1,
        FolderRow = 2,
        SeparatorRow = 3
    };

    // Adds the entries below parent to into, which lies depth folders below the root; false when folders
    // nest deeper than any browser's.
    bool addChildren(qint64 parent, Bookmark& into, int depth)
    {
        if (depth > BookmarkLimits::deepestNesting)
            return false;
        for (const Row& row : m_children.value(parent)) {
            if (m_placed.contains(row.id))
                continue;
            m_placed.insert(row.id);
            // The tags folder indexes the same bookmarks a second time.
            if (row.guid == QLatin1String("tags________"))
                continue;
            if (!addEntry(row, into, depth))
                return false;
        }
        return true;
    }

    bool addEntry(const Row& row, Bookmark& into, int depth)
    {
        if (row.type == LinkRow) {
            Bookmark link(Bookmark::Kind::Link, row.title);
            link.url = row.url;
            into.children.append(std::move(link));
        } else if (row.type == FolderRow) {
            Bookmark folder(Bookmark::Kind::Folder, builtInTitle(row.guid, row.title));
            folder.builtIn = depth == 0;
            if (!addChildren(row.id, folder, depth + 1))
                return false;
            into.children.append(std::move(folder));
        } else if (row.type == SeparatorRow) {
            into.children.append(Bookmark(Bookmark::Kind::Separator, row.title));
        }
        return true;
    }

    const RowsByParent& m_children;
    QSet<qint64> m_placed;
};

// The bookmark tree the database on connection holds.
std::optional<Bookmark> bookmarksOf(const Connection& connection, QString* errorMessage)
{
    const std::optional<RowsByParent> children = rowsByParent(connection, errorMessage);
    if (!children)
        return std::nullopt;
    return TreeBuilder(*children).tree(errorMessage);
}

// Gives each link of root its largest icon in the icon database on connection.
void addIcons(const Connection& connection, Bookmark& root)
{
    QHash<QString, QList<Bookmark*>> linksByUrl;
    auto collect = [&](auto& self, Bookmark& folder) -> void {
        for (Bookmark& child : folder.children) {
            if (child.kind == Bookmark::Kind::Link)
                linksByUrl[child.url].append(&child);
            else if (child.kind == Bookmark::Kind::Folder)
                self(self, child);
        }
    };
    collect(collect, root);
    if (!connection.isOpen() ||
        !connection.hasPlainTable(QStringLiteral("moz_pages_w_icons"),
                                  {QStringLiteral("id"), QStringLiteral("page_url")}) ||
        !connection.hasPlainTable(QStringLiteral("moz_icons_to_pages"),
                                  {QStringLiteral("page_id"), QStringLiteral("icon_id")}) ||
        !connection.hasPlainTable(QStringLiteral("moz_icons"),
                                  {QStringLiteral("id"), QStringLiteral("data"), QStringLiteral("width")}))
        return;
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT p.page_url, i.data FROM moz_pages_w_icons p "
                                   "JOIN moz_icons_to_pages ip ON ip.page_id = p.id "
                                   "JOIN moz_icons i ON i.id = ip.icon_id "
                                   "WHERE length(i.data) <= %1 ORDER BY i.width ASC")
                        .arg(BookmarkLimits::largestIconBytes)))
        return;
    // Rows come smallest first, so the last one seen for a page is its largest icon.
    while (query.next()) {
        const auto found = linksByUrl.constFind(query.value(0).toString());
        if (found == linksByUrl.constEnd())
            continue;
        const QByteArray data = query.value(1).toByteArray();
        for (Bookmark* link : *found)
            link->iconData = data;
    }
}

} // namespace

bool BookmarkPlacesReader::recognizes(const QByteArray& data)
{
    return data.startsWith(QByteArray("SQLite format 3\0", 16));
}

std::optional<Bookmark> BookmarkPlacesReader::read(const QString& path, QString* errorMessage,
                                                   const std::function<bool()>& stopRequested)
{
    removeCopiesOfEndedRuns();
    const QTemporaryDir folder(QDir::tempPath() + QLatin1Char('/') + copiesPrefix() +
                               QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    // One size limit for every file copied together.
    qint64 bytesLeft = BookmarkLimits::largestFileBytes;
    if (!folder.isValid() || !copyDatabase(path, FileTree::LastLink::Followed, folder.path(),
                                           QStringLiteral("places.sqlite"), &bytesLeft, stopRequested)) {
        if (errorMessage)
            *errorMessage = errorText("The bookmark database could not be copied for reading, or it and the "
                                      "files beside it are larger than any bookmark database Rizava reads.");
        return std::nullopt;
    }
    const QString favicons = QFileInfo(path).absoluteDir().filePath(QStringLiteral("favicons.sqlite"));
    const bool haveFavicons = FileTree::exists(favicons) &&
                              copyDatabase(favicons, FileTree::LastLink::Refused, folder.path(),
                                           QStringLiteral("favicons.sqlite"), &bytesLeft, stopRequested);
    Budget budget;
    budget.stopRequested = stopRequested;
    std::optional<Bookmark> root =
        bookmarksOf(Connection(folder.filePath(QStringLiteral("places.sqlite")), budget), errorMessage);
    // Icons are a bonus: a damaged icon database leaves the links without icons, nothing more.
    if (root && haveFavicons)
        addIcons(Connection(folder.filePath(QStringLiteral("favicons.sqlite")), budget), *root);
    return root;
}

std::optional<Bookmark> BookmarkPlacesReader::readDatabase(const QByteArray& database, QString* errorMessage)
{
    Budget budget;
    return bookmarksOf(Connection(database, budget), errorMessage);
}
