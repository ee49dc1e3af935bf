/*
 * Parses the JSON bookmark formats of two browser families into a Bookmark tree rooted in an
 * untitled folder. read picks the format from the top object: a "roots" object leads through
 * chromiumNode, and a place-container type leads through firefoxNode. Both recurse through one
 * TreeBuilder, whose entry count covers the whole file. expand is a separate step that turns a
 * compressed backup into the JSON text read takes, checking the claimed size before any memory is
 * reserved. Every failure returns an empty result and, when the caller gave a place for it, a
 * translated sentence.
 */
#include "bookmarks/BookmarkJsonReader.h"

#include "bookmarks/BookmarkLimits.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <lz4.h>

namespace {

// Eight bytes including the trailing zero: the explicit length keeps the zero, which construction
// from a plain C string would drop. The expanded size follows it as four little-endian bytes.
const QByteArray compressedMagic("mozLz40\0", 8);

// Translated under the BookmarkJsonReader context; builtInTitle also uses it for the titles of the
// browser's own folders, not only for errors.
QString errorText(const char* text)
{
    return QCoreApplication::translate("BookmarkJsonReader", text);
}

// Walks a browser's JSON tree into bookmarks, keeping the bounds on count and depth.
class TreeBuilder
{
public:
    // The sentence from the first bound that failed; read hands it on unchanged.
    QString error;

    // Returns false only when a bound is broken, which ends the whole walk; nodes of any other
    // type are skipped without being counted. A folder is counted after its children, so a folder
    // with 3 links costs 4 entries.
    bool chromiumNode(const QJsonObject& node, Bookmark& into, int depth)
    {
        const QString type = node.value(QLatin1String("type")).toString();
        if (type == QLatin1String("url")) {
            Bookmark link(Bookmark::Kind::Link, node.value(QLatin1String("name")).toString());
            link.url = node.value(QLatin1String("url")).toString();
            return append(into, std::move(link));
        }
        if (type != QLatin1String("folder"))
            return true;
        Bookmark folder(Bookmark::Kind::Folder, node.value(QLatin1String("name")).toString());
        // depth is the folder's own level, with the top folders at 0, so folders at levels 0
        // through 99 are entered and one at level 100 ends the read.
        if (!enter(depth))
            return false;
        const QJsonArray children = node.value(QLatin1String("children")).toArray();
        for (const QJsonValue& child : children) {
            if (!chromiumNode(child.toObject(), folder, depth + 1))
                return false;
        }
        return append(into, std::move(folder));
    }

    bool firefoxNode(const QJsonObject& node, Bookmark& into, int depth)
    {
        const QString type = node.value(QLatin1String("type")).toString();
        const QString title = node.value(QLatin1String("title")).toString();
        if (type == QLatin1String("text/x-moz-place-separator"))
            return append(into, Bookmark(Bookmark::Kind::Separator, title));
        if (type == QLatin1String("text/x-moz-place")) {
            Bookmark link(Bookmark::Kind::Link, title);
            link.url = node.value(QLatin1String("uri")).toString();
            QString icon = node.value(QLatin1String("iconUri")).toString();
            if (icon.isEmpty())
                icon = node.value(QLatin1String("iconuri")).toString();
            // The text is measured before it is decoded, so an oversized icon string is never
            // decoded. A data URL's text is longer than the bytes it holds, hence twice the byte
            // limit; a longer one just leaves the link without an icon.
            if (icon.size() <= BookmarkLimits::largestIconBytes * 2)
                link.iconData = Bookmark::dataUrlBytes(icon);
            return append(into, std::move(link));
        }
        if (type != QLatin1String("text/x-moz-place-container"))
            return true;
        const QString root = node.value(QLatin1String("root")).toString();
        // Tags are a second index of the same bookmarks, not a folder of their own.
        if (root == QLatin1String("tagsFolder"))
            return true;
        Bookmark folder(Bookmark::Kind::Folder, builtInTitle(root, title));
        // Only the browser's own folders carry a root name, so any folder with one is marked, at
        // whatever depth it sits.
        folder.builtIn = !root.isEmpty();
        if (!enter(depth))
            return false;
        const QJsonArray children = node.value(QLatin1String("children")).toArray();
        for (const QJsonValue& child : children) {
            if (!firefoxNode(child.toObject(), folder, depth + 1))
                return false;
        }
        return append(into, std::move(folder));
    }

private:
    // The backup keeps short internal names for the browser's own folders; the user knows them by these.
    static QString builtInTitle(const QString& root, const QString& title)
    {
        if (root == QLatin1String("bookmarksMenuFolder"))
            return errorText("Bookmarks Menu");
        if (root == QLatin1String("toolbarFolder"))
            return errorText("Bookmarks Toolbar");
        if (root == QLatin1String("unfiledBookmarksFolder"))
            return errorText("Other Bookmarks");
        if (root == QLatin1String("mobileFolder"))
            return errorText("Mobile Bookmarks");
        return title;
    }

    bool enter(int depth)
    {
        if (depth < BookmarkLimits::deepestNesting)
            return true;
        error = BookmarkLimits::tooDeepMessage();
        return false;
    }

    // m_entries counts the entries of the whole file, not of one folder, so the 250,001st append
    // fails whichever folder it lands in.
    bool append(Bookmark& into, Bookmark entry)
    {
        if (++m_entries > BookmarkLimits::largestEntryCount) {
            error = BookmarkLimits::tooManyMessage();
            return false;
        }
        into.children.append(std::move(entry));
        return true;
    }

    qsizetype m_entries = 0;
};

} // namespace

bool BookmarkJsonReader::isCompressed(const QByteArray& data)
{
    return data.startsWith(compressedMagic);
}

QByteArray BookmarkJsonReader::expand(const QByteArray& data, QString* errorMessage)
{
    auto fail = [errorMessage](const QString& message) {
        if (errorMessage)
            *errorMessage = message;
        return QByteArray();
    };
    // Rejects data too short to hold the magic and the four-byte size, that is, anything under 12
    // bytes.
    if (!isCompressed(data) || data.size() < compressedMagic.size() + 4)
        return fail(errorText("The compressed bookmark backup is cut short."));
    const quint32 size = qFromLittleEndian<quint32>(data.constData() + compressedMagic.size());
    // Checked before anything is expanded: a few megabytes of zeros would expand to hundreds.
    if (size > BookmarkLimits::largestJsonBytes)
        return fail(errorText("The compressed bookmark backup claims to expand to more than Rizava can hold "
                              "(%L1 MB).")
                        .arg(BookmarkLimits::largestJsonBytes / (1024 * 1024)));
    // LZ4 takes its sizes as int, so a block longer than an int can hold is refused before the
    // casts below.
    const qsizetype blockStart = compressedMagic.size() + 4;
    if (data.size() - blockStart > std::numeric_limits<int>::max())
        return fail(errorText("The compressed bookmark backup is damaged."));
    // Left uninitialized because the check on written rejects any result that does not fill the
    // whole array.
    QByteArray expanded(qsizetype(size), Qt::Uninitialized);
    // The safe variant writes at most size bytes and returns a negative number for a malformed
    // block.
    const int written = LZ4_decompress_safe(data.constData() + blockStart, expanded.data(),
                                            int(data.size() - blockStart), int(size));
    if (written < 0)
        return fail(errorText("The compressed bookmark backup is damaged."));
    if (quint32(written) != size)
        return fail(errorText("The compressed bookmark backup is damaged: it expands to another size than "
                              "its header gives."));
    return expanded;
}

std::optional<Bookmark> BookmarkJsonReader::read(const QByteArray& json, QString* errorMessage)
{
    auto fail = [errorMessage](const QString& message) -> std::optional<Bookmark> {
        if (errorMessage)
            *errorMessage = message;
        return std::nullopt;
    };
    // Bounds the parse itself; the entry and depth bounds only apply once the parsed tree is
    // walked.
    if (json.size() > BookmarkLimits::largestJsonBytes)
        return fail(BookmarkLimits::jsonTooLargeMessage());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(errorText("The bookmark file is damaged (%1 at byte %2).")
                        .arg(parseError.errorString())
                        .arg(parseError.offset));
    // A top-level array gives an empty object here, which matches neither format and ends in the
    // last message.
    const QJsonObject top = document.object();
    Bookmark root(Bookmark::Kind::Folder, QString());
    TreeBuilder builder;
    if (top.value(QLatin1String("roots")).isObject()) {
        const QJsonObject roots = top.value(QLatin1String("roots")).toObject();
        // The roots are visited in this fixed order, whatever order the file lists them in; a
        // missing or non-object root is skipped.
        for (const char* name : {"bookmark_bar", "other", "synced"}) {
            const QJsonObject node = roots.value(QLatin1String(name)).toObject();
            if (node.isEmpty())
                continue;
            if (!builder.chromiumNode(node, root, 0))
                return fail(builder.error);
            // The folder just appended for this root is the last child. Only it is marked as the
            // browser's own; its subfolders are not.
            if (!root.children.isEmpty() && root.children.last().kind == Bookmark::Kind::Folder)
                root.children.last().builtIn = true;
        }
        return root;
    }
    if (top.value(QLatin1String("type")).toString() == QLatin1String("text/x-moz-place-container")) {
        // The backup's top node is the invisible root; its children are the browser's own folders.
        const QJsonArray children = top.value(QLatin1String("children")).toArray();
        for (const QJsonValue& child : children) {
            // Each child starts at depth 0, so the browser's own folders sit at level 0 like the
            // Chromium roots.
            if (!builder.firefoxNode(child.toObject(), root, 0))
                return fail(builder.error);
        }
        return root;
    }
    return fail(errorText("The JSON file holds no browser bookmarks."));
}
