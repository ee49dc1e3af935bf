/*
 * Tells a bookmark file's format from its bytes and hands it to the matching reader. The file must
 * be a regular file within the size limit. Its first bytes are then peeked for the SQLite header,
 * and a database goes to the places reader by path, since that reader copies the file itself. Any
 * other file is read into memory and tried in order as compressed JSON, plain JSON and HTML. A
 * stop answered true returns nothing and leaves *errorMessage unset.
 */
#include "bookmarks/BookmarkReader.h"

#include "bookmarks/BookmarkHtmlReader.h"
#include "bookmarks/BookmarkJsonReader.h"
#include "bookmarks/BookmarkLimits.h"
#include "bookmarks/BookmarkPlacesReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Looks text up in the application's translations under the context BookmarkReader, and gives text
// itself back when no translation exists.
QString errorText(const char* text)
{
    return QCoreApplication::translate("BookmarkReader", text);
}

// The first character that is not white space (after a byte order mark), or 0.
char firstSignificant(const QByteArray& data)
{
    // Skips the three leading bytes when they are the mark. For empty or all-blank data the result
    // is 0, which no format test below accepts.
    qsizetype i = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (i < data.size() && QChar::isSpace(uchar(data[i])))
        ++i;
    return i < data.size() ? data[i] : 0;
}

} // namespace

std::optional<Bookmark> BookmarkReader::read(const QString& path, QString* errorMessage,
                                             const std::function<bool()>& stopRequested)
{
    // A missing stopRequested counts as never asking to stop.
    auto stopped = [&stopRequested] { return stopRequested && stopRequested(); };
    auto fail = [errorMessage](const QString& message) -> std::optional<Bookmark> {
        if (errorMessage)
            *errorMessage = message;
        return std::nullopt;
    };
    const QFileInfo info(path);
    // A pipe or device would hold the reader forever or without end.
    if (!info.isFile())
        return fail(errorText("The bookmark file could not be found or is not a regular file."));
    if (info.size() > BookmarkLimits::largestFileBytes)
        return fail(errorText("The file is larger than any bookmark file Rizava can import."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(errorText("The bookmark file could not be read (%1).").arg(file.errorString()));
    // peek leaves the read position at the start, so the loop below still reads from the first
    // byte.
    const QByteArray head = file.peek(4096);
    if (BookmarkPlacesReader::recognizes(head)) {
        file.close();
        return BookmarkPlacesReader::read(path, errorMessage, stopRequested);
    }
    // Read in pieces, so that a stop need not wait for the whole of a large file.
    QByteArray data;
    // Each piece is at most 4 MiB and never takes the data past largestFileBytes, so a file that
    // grew after the size check is cut at the limit. An empty piece means end of file or a read
    // error, which the error check just below tells apart.
    while (data.size() < BookmarkLimits::largestFileBytes) {
        const QByteArray piece = file.read(
            std::min<qint64>(BookmarkLimits::largestFileBytes - data.size(), qint64(4) * 1024 * 1024));
        if (piece.isEmpty() || stopped())
            break;
        data += piece;
    }
    if (file.error() != QFileDevice::NoError)
        return fail(errorText("The bookmark file could not be read (%1).").arg(file.errorString()));
    if (stopped())
        return std::nullopt;
    // Compressed data is tested first, because its bytes would fail both the '{' test and the HTML
    // test.
    if (BookmarkJsonReader::isCompressed(data)) {
        const QByteArray json = BookmarkJsonReader::expand(data, errorMessage);
        if (json.isNull() || stopped())
            return std::nullopt;
        return BookmarkJsonReader::read(json, errorMessage);
    }
    if (firstSignificant(data) == '{')
        return BookmarkJsonReader::read(data, errorMessage);
    if (BookmarkHtmlReader::recognizes(data))
        return BookmarkHtmlReader::read(data, errorMessage);
    return fail(errorText("The file is not a bookmark file Rizava knows. It reads the HTML bookmark file "
                          "browsers export, Chromium's and Chrome's \"Bookmarks\" file, Firefox's bookmark "
                          "backups (.json and .jsonlz4) and Firefox's \"places.sqlite\"."));
}
