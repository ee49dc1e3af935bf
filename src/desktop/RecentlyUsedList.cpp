/*
 * Keeps the desktop's recently-used bookmark file up to date for one path. add reads the current
 * file, then rebuilds it in memory with withBookmark, which streams the XML token by token and
 * puts in the one bookmark for the file's URL. The result is then written in one step through
 * QSaveFile. contains only searches the text that read returns. A missing file counts as an empty
 * list, so the first add creates a new root with owner-only permissions.
 */
#include "desktop/RecentlyUsedList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <optional>

namespace {

const QString bookmarkNamespace = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString mimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

// Time stamps are written in UTC with milliseconds, whatever zone time was given in.
QString stamp(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// What an earlier bookmark of the same file said that the new one keeps.
struct Earlier
{
    QString added;
    // Stays 0 when the earlier bookmark had no entry for this application, so the new count starts
    // at 1.
    int count = 0;
};

void writeBookmark(QXmlStreamWriter& xml, const QString& href, const QString& mimeType,
                   const QString& applicationName, const QString& exec, const QString& now,
                   const Earlier& earlier)
{
    xml.writeStartElement(QStringLiteral("bookmark"));
    xml.writeAttribute(QStringLiteral("href"), href);
    // A file added again keeps its first added stamp; modified and visited always become now.
    xml.writeAttribute(QStringLiteral("added"), earlier.added.isEmpty() ? now : earlier.added);
    xml.writeAttribute(QStringLiteral("modified"), now);
    xml.writeAttribute(QStringLiteral("visited"), now);
    xml.writeStartElement(QStringLiteral("info"));
    xml.writeStartElement(QStringLiteral("metadata"));
    xml.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    xml.writeEmptyElement(mimeNamespace, QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), mimeType);
    xml.writeStartElement(bookmarkNamespace, QStringLiteral("applications"));
    xml.writeEmptyElement(bookmarkNamespace, QStringLiteral("application"));
    xml.writeAttribute(QStringLiteral("name"), applicationName);
    xml.writeAttribute(QStringLiteral("exec"), exec);
    xml.writeAttribute(QStringLiteral("modified"), now);
    // The count grows by one with each add, e.g. an earlier count of 3 is written as 4.
    xml.writeAttribute(QStringLiteral("count"), QString::number(earlier.count + 1));
    xml.writeEndElement(); // applications
    xml.writeEndElement(); // metadata
    xml.writeEndElement(); // info
    xml.writeEndElement(); // bookmark
}

// Reads past the bookmark the reader stands at, noting what the new one keeps of it: when it was added
// and how often the application used the file.
Earlier skipBookmark(QXmlStreamReader& reader, const QString& applicationName)
{
    Earlier earlier;
    earlier.added = reader.attributes().value(QStringLiteral("added")).toString();
    // The reader stands on the bookmark's start element, so depth starts at 1. The loop ends on
    // the matching end element, or at the end of the input.
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (reader.name() == QStringLiteral("application") &&
                reader.attributes().value(QStringLiteral("name")) == applicationName)
                earlier.count = reader.attributes().value(QStringLiteral("count")).toInt();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return earlier;
}

void startNewList(QXmlStreamWriter& xml)
{
    xml.writeStartDocument();
    xml.writeNamespace(bookmarkNamespace, QStringLiteral("bookmark"));
    xml.writeNamespace(mimeNamespace, QStringLiteral("mime"));
    xml.writeStartElement(QStringLiteral("xbel"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
}

// The list as it is with the bookmark of href in it, copied token by token so that whatever other programs
// wrote stays; nothing when the list is not one well-formed bookmark file.
std::optional<QByteArray> withBookmark(const QByteArray& list, const QString& href, const QString& mimeType,
                                       const QString& applicationName, const QString& exec,
                                       const QString& now)
{
    QByteArray result;
    QXmlStreamWriter xml(&result);
    xml.setAutoFormatting(true);
    // An empty or blank file is not parsed but replaced by a new list that holds only this
    // bookmark.
    if (list.trimmed().isEmpty()) {
        startNewList(xml);
        writeBookmark(xml, href, mimeType, applicationName, exec, now, {});
        xml.writeEndDocument();
        return result;
    }
    QXmlStreamReader reader(list);
    Earlier earlier;
    bool sawList = false;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // The root must be xbel; any other root rejects the whole list.
            if (depth == 1) {
                if (reader.name() != QStringLiteral("xbel"))
                    return std::nullopt;
                sawList = true;
            } else if (depth == 2 && reader.name() == QStringLiteral("bookmark") &&
                       reader.attributes().value(QStringLiteral("href")) == href) {
                // The old bookmark with the same href is read past and not copied. depth is
                // lowered because skipBookmark has already consumed its end element.
                earlier = skipBookmark(reader, applicationName);
                --depth;
                continue;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The new bookmark goes in just before the root's end tag, so it is always last in the
            // list, whether or not the file held it before.
            if (--depth == 0)
                writeBookmark(xml, href, mimeType, applicationName, exec, now, earlier);
        } else if (token == QXmlStreamReader::Characters && reader.isWhitespace()) {
            // The writer lays the list out afresh.
            continue;
        }
        // Every other token, including the document declaration and other programs' elements, is
        // copied as read.
        xml.writeCurrentToken(reader);
    }
    // A parse error stops the loop with a partial result, which is dropped here. A document
    // without a root element is dropped as well.
    if (reader.hasError() || !sawList)
        return std::nullopt;
    return result;
}

} // namespace

RecentlyUsedList::RecentlyUsedList(QString path) : m_path(std::move(path)) {}

QString RecentlyUsedList::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/recently-used.xbel");
}

std::optional<QByteArray> RecentlyUsedList::read() const
{
    QFile current(m_path);
    // A missing file is an empty list, not a failure, so add can start a new one.
    if (!current.exists())
        return QByteArray();
    if (!current.open(QIODevice::ReadOnly) || current.size() > largestFile)
        return std::nullopt;
    // One byte more than the limit tells a file that grew meanwhile.
    const QByteArray list = current.read(largestFile + 1);
    if (list.size() > largestFile || current.error() != QFileDevice::NoError)
        return std::nullopt;
    return list;
}

bool RecentlyUsedList::contains(const QString& localPath) const
{
    const std::optional<QByteArray> list = read();
    if (!list)
        return false;
    const QByteArray href = QUrl::fromLocalFile(QFileInfo(localPath).absoluteFilePath()).toEncoded();
    // This is a plain text search for the attribute as add writes it. The href is found only when
    // it is encoded the same way and stands in double quotes.
    return list->contains("href=\"" + href + '"');
}

bool RecentlyUsedList::add(const QString& localPath, const QString& mimeType, const QString& applicationName,
                           const QString& exec, const QDateTime& time) const
{
    // Existence is noted before anything is written, so permissions are narrowed only on a file
    // that this call creates.
    const bool existed = QFile::exists(m_path);
    const std::optional<QByteArray> list = read();
    if (!list)
        return false;
    const QString href =
        QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(localPath).absoluteFilePath()).toEncoded());
    const std::optional<QByteArray> updated =
        withBookmark(*list, href, mimeType, applicationName, exec, stamp(time));
    if (!updated)
        return false;
    // QSaveFile writes beside the target, so the parent folder must exist first.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The list tells what the user worked on: for the user's eyes only, as the desktop makes it.
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(*updated);
    // Until commit the old list stays in place. A failed write or commit leaves it untouched and
    // returns false.
    return file.commit();
}
