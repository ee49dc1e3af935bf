#include "bookmarks/BookmarkPlacesReader.h"

#include "bookmarks/BookmarkLimits.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

namespace {

QString errorText(const char* text)
{
    return QCoreApplication::translate("BookmarkPlacesReader", text);
}

// Copies a database with its write-ahead log (which holds the browser's latest changes) into folder.
bool copyDatabase(const QString& path, const QString& folder, const QString& name)
{
    const QString copy = folder + QLatin1Char('/') + name;
    if (!QFile::copy(path, copy))
        return false;
    const QString log = path + QLatin1String("-wal");
    if (QFileInfo(log).isFile() && !QFile::copy(log, copy + QLatin1String("-wal")))
        return false;
    return true;
}

// One database connection of its own, closed and removed when it goes.
class Connection
{
public:
    explicit Connection(const QString& path)
        : m_name(QStringLiteral("rizava-bookmarks-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        database.setDatabaseName(path);
        m_open = database.open();
        if (!m_open)
            m_error = database.lastError().text();
    }
    ~Connection() { QSqlDatabase::removeDatabase(m_name); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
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

} // namespace

bool BookmarkPlacesReader::recognizes(const QByteArray& data)
{
    return data.startsWith(QByteArray("SQLite format 3\0", 16));
}

std::optional<Bookmark> BookmarkPlacesReader::read(const QString& path, QString* errorMessage)
{
    auto fail = [errorMessage](const QString& message) -> std::optional<Bookmark> {
        if (errorMessage)
            *errorMessage = message;
        return std::nullopt;
    };
    const QTemporaryDir folder;
    if (!folder.isValid() || !copyDatabase(path, folder.path(), QStringLiteral("places.sqlite")))
        return fail(errorText("The bookmark database could not be copied for reading."));
    const QString favicons = QFileInfo(path).absoluteDir().filePath(QStringLiteral("favicons.sqlite"));
    const bool haveFavicons = QFileInfo(favicons).isFile() &&
                              copyDatabase(favicons, folder.path(), QStringLiteral("favicons.sqlite"));

    // Parent to its rows in the browser's order.
    QHash<qint64, QList<Row>> children;
    {
        const Connection connection(folder.filePath(QStringLiteral("places.sqlite")));
        if (!connection.isOpen())
            return fail(errorText("The bookmark database could not be opened (%1).").arg(connection.error()));
        QSqlQuery query(connection.database());
        query.setForwardOnly(true);
        if (!query.exec(
                QStringLiteral("SELECT b.id, b.type, b.parent, b.title, p.url, b.guid FROM moz_bookmarks b "
                               "LEFT JOIN moz_places p ON p.id = b.fk ORDER BY b.parent, b.position")))
            return fail(errorText("The file is not a bookmark database or it is damaged (%1).")
                            .arg(query.lastError().text()));
        qsizetype count = 0;
        while (query.next()) {
            if (++count > BookmarkLimits::largestEntryCount)
                return fail(BookmarkLimits::tooManyMessage());
            Row row{query.value(0).toLongLong(), query.value(1).toInt(), query.value(3).toString(),
                    query.value(4).toString(), query.value(5).toString()};
            children[query.value(2).toLongLong()].append(std::move(row));
        }
        if (query.lastError().isValid())
            return fail(errorText("The bookmark database is damaged (%1).").arg(query.lastError().text()));
    }

    // The root is the one entry without a parent (parent 0); its children are the browser's own folders.
    Bookmark root(Bookmark::Kind::Folder, QString());
    const QList<Row> top = children.value(0);
    if (top.size() != 1)
        return fail(errorText("The bookmark database has no root folder; it is damaged."));

    QHash<QString, QList<Bookmark*>> linksByUrl;
    // Each entry is placed once: a damaged database whose parents form a loop still ends.
    QSet<qint64> placed;
    QString error;
    auto build = [&](auto& self, qint64 parent, Bookmark& into, int depth) -> bool {
        if (depth > BookmarkLimits::deepestNesting) {
            error = BookmarkLimits::tooDeepMessage();
            return false;
        }
        for (const Row& row : children.value(parent)) {
            if (placed.contains(row.id))
                continue;
            placed.insert(row.id);
            // The tags folder indexes the same bookmarks a second time.
            if (row.guid == QLatin1String("tags________"))
                continue;
            if (row.type == 1) {
                Bookmark link(Bookmark::Kind::Link, row.title);
                link.url = row.url;
                into.children.append(std::move(link));
            } else if (row.type == 2) {
                Bookmark folder(Bookmark::Kind::Folder, builtInTitle(row.guid, row.title));
                folder.builtIn = depth == 0;
                if (!self(self, row.id, folder, depth + 1))
                    return false;
                into.children.append(std::move(folder));
            } else if (row.type == 3) {
                into.children.append(Bookmark(Bookmark::Kind::Separator, row.title));
            }
        }
        return true;
    };
    placed.insert(top.first().id);
    if (!build(build, top.first().id, root, 0))
        return fail(error);
    if (!haveFavicons)
        return root;

    auto collect = [&](auto& self, Bookmark& folder) -> void {
        for (Bookmark& child : folder.children) {
            if (child.kind == Bookmark::Kind::Link)
                linksByUrl[child.url].append(&child);
            else if (child.kind == Bookmark::Kind::Folder)
                self(self, child);
        }
    };
    collect(collect, root);
    const Connection connection(folder.filePath(QStringLiteral("favicons.sqlite")));
    // Icons are a bonus: a damaged icon database leaves the links without icons, nothing more.
    if (!connection.isOpen())
        return root;
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT p.page_url, i.data FROM moz_pages_w_icons p "
                                   "JOIN moz_icons_to_pages ip ON ip.page_id = p.id "
                                   "JOIN moz_icons i ON i.id = ip.icon_id "
                                   "WHERE length(i.data) <= %1 ORDER BY i.width ASC")
                        .arg(BookmarkLimits::largestIconBytes)))
        return root;
    // Rows come smallest first, so the last one seen for a page is its largest icon.
    while (query.next()) {
        const auto found = linksByUrl.constFind(query.value(0).toString());
        if (found == linksByUrl.constEnd())
            continue;
        const QByteArray data = query.value(1).toByteArray();
        for (Bookmark* link : *found)
            link->iconData = data;
    }
    return root;
}
