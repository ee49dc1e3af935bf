#include "bookmarks/BookmarkHtmlReader.h"

#include "bookmarks/BookmarkLimits.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>

namespace {

struct Token
{
    enum class Type
    {
        Text,
        StartTag,
        EndTag,
        End
    };
    Type type = Type::End;
    // The tag name in lower case, or the text with its character references decoded.
    QString text;
    // Attribute names in lower case, values decoded.
    QHash<QString, QString> attributes;
};

QString decodeReferences(QStringView text)
{
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    // The references old exporters write: the markup characters, the Latin-1 letters and signs (in code
    // point order from U+00A0) and the typographic ones.
    static const QHash<QString, QString> named = [] {
        QHash<QString, QString> table = {{QStringLiteral("amp"), QStringLiteral("&")},
                                         {QStringLiteral("lt"), QStringLiteral("<")},
                                         {QStringLiteral("gt"), QStringLiteral(">")},
                                         {QStringLiteral("quot"), QStringLiteral("\"")},
                                         {QStringLiteral("apos"), QStringLiteral("'")},
                                         {QStringLiteral("hellip"), QString(QChar(0x2026))},
                                         {QStringLiteral("mdash"), QString(QChar(0x2014))},
                                         {QStringLiteral("ndash"), QString(QChar(0x2013))},
                                         {QStringLiteral("lsquo"), QString(QChar(0x2018))},
                                         {QStringLiteral("rsquo"), QString(QChar(0x2019))},
                                         {QStringLiteral("ldquo"), QString(QChar(0x201c))},
                                         {QStringLiteral("rdquo"), QString(QChar(0x201d))},
                                         {QStringLiteral("bull"), QString(QChar(0x2022))},
                                         {QStringLiteral("trade"), QString(QChar(0x2122))},
                                         {QStringLiteral("euro"), QString(QChar(0x20ac))}};
        static const char* const latin1[] = {
            "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
            "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
            "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
            "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
            "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
            "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
            "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
            "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
            "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
            "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
            "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
        char16_t code = 0xa0;
        for (const char* name : latin1)
            table.insert(QLatin1String(name), QString(QChar(code++)));
        return table;
    }();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // A reference is short: the semicolon is looked for only that far, so that text full of
        // ampersands is still read in one pass. An ampersand far from any semicolon is just an ampersand.
        const qsizetype found = c == QLatin1Char('&') ? text.mid(i + 1, 12).indexOf(QLatin1Char(';')) : -1;
        const qsizetype semicolon = found < 0 ? -1 : i + 1 + found;
        if (semicolon < 0) {
            out += c;
            ++i;
            continue;
        }
        const QStringView name = text.mid(i + 1, semicolon - i - 1);
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'))
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff)) {
                const char32_t codePoint = code;
                out += QString::fromUcs4(&codePoint, 1);
                i = semicolon + 1;
                continue;
            }
        } else if (const auto found = named.constFind(name.toString()); found != named.constEnd()) {
            out += *found;
            i = semicolon + 1;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char(':');
}

// Splits HTML text into text runs and tags the way browsers do for ordinary documents: comments,
// document types and processing instructions are skipped, a "<" that starts no tag is text.
class Tokenizer
{
public:
    explicit Tokenizer(const QString& text) : m_text(text) {}

    Token next()
    {
        Token token;
        const qsizetype size = m_text.size();
        while (m_position < size) {
            if (m_text[m_position] != QLatin1Char('<')) {
                const qsizetype start = m_position;
                m_position = m_text.indexOf(QLatin1Char('<'), m_position + 1);
                if (m_position < 0)
                    m_position = size;
                token.type = Token::Type::Text;
                token.text = decodeReferences(QStringView(m_text).mid(start, m_position - start));
                return token;
            }
            if (QStringView(m_text).mid(m_position).startsWith(QLatin1String("<!--"))) {
                const qsizetype end = m_text.indexOf(QLatin1String("-->"), m_position + 4);
                m_position = end < 0 ? size : end + 3;
                continue;
            }
            const QChar after = m_position + 1 < size ? m_text[m_position + 1] : QChar();
            if (after == QLatin1Char('!') || after == QLatin1Char('?')) {
                const qsizetype end = m_text.indexOf(QLatin1Char('>'), m_position);
                m_position = end < 0 ? size : end + 1;
                continue;
            }
            const bool closing = after == QLatin1Char('/');
            const qsizetype nameStart = m_position + (closing ? 2 : 1);
            if (nameStart >= size || !m_text[nameStart].isLetter()) {
                token.type = Token::Type::Text;
                token.text = QStringLiteral("<");
                ++m_position;
                return token;
            }
            m_position = nameStart;
            token.type = closing ? Token::Type::EndTag : Token::Type::StartTag;
            token.text = readName();
            readAttributes(token);
            return token;
        }
        return token;
    }

private:
    QString readName()
    {
        const qsizetype start = m_position;
        while (m_position < m_text.size() && isNameChar(m_text[m_position]))
            ++m_position;
        return m_text.mid(start, m_position - start).toLower();
    }

    void skipSpace()
    {
        while (m_position < m_text.size() && m_text[m_position].isSpace())
            ++m_position;
    }

    // Reads attributes up to and past the tag's ">"; a tag cut off by the end of the text ends there.
    void readAttributes(Token& token)
    {
        const qsizetype size = m_text.size();
        while (true) {
            skipSpace();
            if (m_position >= size)
                return;
            const QChar c = m_text[m_position];
            if (c == QLatin1Char('>')) {
                ++m_position;
                return;
            }
            if (!isNameChar(c)) {
                ++m_position;
                continue;
            }
            const QString name = readName();
            skipSpace();
            QString value;
            if (m_position < size && m_text[m_position] == QLatin1Char('=')) {
                ++m_position;
                skipSpace();
                value = readValue();
            }
            if (!token.attributes.contains(name))
                token.attributes.insert(name, value);
        }
    }

    QString readValue()
    {
        const qsizetype size = m_text.size();
        if (m_position >= size)
            return {};
        const QChar quote = m_text[m_position];
        qsizetype start = m_position;
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
            start = ++m_position;
            qsizetype end = m_text.indexOf(quote, m_position);
            if (end < 0)
                end = size;
            m_position = qMin(end + 1, size);
            return decodeReferences(QStringView(m_text).mid(start, end - start));
        }
        while (m_position < size && !m_text[m_position].isSpace() && m_text[m_position] != QLatin1Char('>'))
            ++m_position;
        return decodeReferences(QStringView(m_text).mid(start, m_position - start));
    }

    const QString& m_text;
    qsizetype m_position = 0;
};

QString errorText(const char* text)
{
    return QCoreApplication::translate("BookmarkHtmlReader", text);
}

} // namespace

bool BookmarkHtmlReader::recognizes(const QByteArray& data)
{
    return data.left(4096).toLower().contains("<!doctype netscape-bookmark-file-1>");
}

std::optional<Bookmark> BookmarkHtmlReader::read(const QByteArray& data, QString* errorMessage)
{
    auto fail = [errorMessage](const QString& message) -> std::optional<Bookmark> {
        if (errorMessage)
            *errorMessage = message;
        return std::nullopt;
    };
    if (!recognizes(data))
        return fail(errorText("The file is not an HTML bookmark file."));

    const QString text = QString::fromUtf8(data);
    Tokenizer tokenizer(text);
    Bookmark root(Bookmark::Kind::Folder, QString());
    // The folders the open <DL> lists belong to; pointers stay valid because entries are only ever added
    // to the innermost one.
    QList<Bookmark*> folders{&root};
    // For each open <DL>: whether it opened a folder (one named by <H3> just before it).
    QList<bool> lists;
    Bookmark* folderAwaitingList = nullptr;
    QString* collecting = nullptr;
    QString heading;
    qsizetype entries = 0;

    auto add = [&](Bookmark entry) -> Bookmark* {
        folders.last()->children.append(std::move(entry));
        return &folders.last()->children.last();
    };

    while (true) {
        Token token = tokenizer.next();
        if (token.type == Token::Type::End)
            break;
        if (token.type == Token::Type::Text) {
            if (collecting)
                *collecting += token.text;
            continue;
        }
        const QString& tag = token.text;
        if (token.type == Token::Type::EndTag) {
            if (tag == QLatin1String("a") || tag == QLatin1String("h3") || tag == QLatin1String("h1")) {
                if (collecting)
                    *collecting = collecting->simplified();
                collecting = nullptr;
            } else if (tag == QLatin1String("dl") && !lists.isEmpty()) {
                if (lists.takeLast())
                    folders.removeLast();
                folderAwaitingList = nullptr;
            }
            continue;
        }
        // Any start tag other than inline markup ends a title whose end tag is missing.
        static const QStringList inlineTags = {
            QStringLiteral("b"),    QStringLiteral("i"), QStringLiteral("em"),  QStringLiteral("strong"),
            QStringLiteral("span"), QStringLiteral("u"), QStringLiteral("font")};
        if (collecting && !inlineTags.contains(tag)) {
            *collecting = collecting->simplified();
            collecting = nullptr;
        }
        if (tag == QLatin1String("h1")) {
            collecting = &heading;
        } else if (tag == QLatin1String("h3")) {
            if (++entries > BookmarkLimits::largestEntryCount)
                return fail(BookmarkLimits::tooManyMessage());
            Bookmark folder(Bookmark::Kind::Folder, QString());
            folder.builtIn = token.attributes.contains(QStringLiteral("personal_toolbar_folder")) ||
                             token.attributes.contains(QStringLiteral("unfiled_bookmarks_folder"));
            folderAwaitingList = add(std::move(folder));
            collecting = &folderAwaitingList->title;
        } else if (tag == QLatin1String("a")) {
            if (++entries > BookmarkLimits::largestEntryCount)
                return fail(BookmarkLimits::tooManyMessage());
            Bookmark link(Bookmark::Kind::Link, QString());
            link.url = token.attributes.value(QStringLiteral("href")).trimmed();
            const QString icon = token.attributes.value(QStringLiteral("icon"));
            if (icon.size() <= BookmarkLimits::largestIconBytes * 2)
                link.iconData = Bookmark::dataUrlBytes(icon.trimmed());
            folderAwaitingList = nullptr;
            collecting = &add(std::move(link))->title;
        } else if (tag == QLatin1String("hr")) {
            if (++entries > BookmarkLimits::largestEntryCount)
                return fail(BookmarkLimits::tooManyMessage());
            add(Bookmark(Bookmark::Kind::Separator, QString()));
            folderAwaitingList = nullptr;
        } else if (tag == QLatin1String("dl")) {
            const bool opensFolder = folderAwaitingList != nullptr;
            if (opensFolder) {
                if (folders.size() > BookmarkLimits::deepestNesting)
                    return fail(BookmarkLimits::tooDeepMessage());
                folders.append(folderAwaitingList);
            }
            lists.append(opensFolder);
            folderAwaitingList = nullptr;
        }
    }
    root.title = heading.simplified();
    return root;
}
