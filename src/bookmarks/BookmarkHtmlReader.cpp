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

// The named references old exporters write: the markup characters, the Latin-1 letters and signs (in code
// point order from U+00A0) and the typographic ones.
const QHash<QString, QString>& namedReferences()
{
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
    return named;
}

// Where the reference starting at position ends (its semicolon), or -1 when none starts there. A reference
// is short: the semicolon is looked for only that far, so that text full of ampersands is still read in
// one pass. An ampersand far from any semicolon is just an ampersand.
qsizetype referenceEnd(QStringView text, qsizetype position)
{
    if (text[position] != QLatin1Char('&'))
        return -1;
    const qsizetype found = text.mid(position + 1, 12).indexOf(QLatin1Char(';'));
    return found < 0 ? -1 : position + 1 + found;
}

// What the reference called name (between "&" and ";") stands for; a null string for a number that is no
// character or a name not known.
QString referencedText(QStringView name)
{
    if (!name.startsWith(QLatin1Char('#')))
        return namedReferences().value(name.toString());
    bool ok = false;
    const uint code = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'))
                          ? name.mid(2).toUInt(&ok, 16)
                          : name.mid(1).toUInt(&ok, 10);
    if (!ok || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return {};
    const char32_t codePoint = code;
    return QString::fromUcs4(&codePoint, 1);
}

QString decodeReferences(QStringView text)
{
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype semicolon = referenceEnd(text, i);
        const QString replacement =
            semicolon < 0 ? QString() : referencedText(text.mid(i + 1, semicolon - i - 1));
        if (replacement.isNull()) {
            out += text[i];
            ++i;
        } else {
            out += replacement;
            i = semicolon + 1;
        }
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

std::nullopt_t failure(QString* errorMessage, const QString& message)
{
    if (errorMessage)
        *errorMessage = message;
    return std::nullopt;
}

bool isInlineTag(const QString& tag)
{
    static const QStringList inlineTags = {
        QStringLiteral("b"),    QStringLiteral("i"), QStringLiteral("em"),  QStringLiteral("strong"),
        QStringLiteral("span"), QStringLiteral("u"), QStringLiteral("font")};
    return inlineTags.contains(tag);
}

// Builds the bookmark tree from a file's tokens: a <DL> right after an <H3> holds that folder's entries,
// and a title runs to its end tag or to the next tag that is no inline markup.
class TreeBuilder
{
public:
    TreeBuilder() = default;
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    // False, with the reason in error(), once the file holds more entries or deeper folders than any
    // bookmark file Rizava reads.
    bool take(const Token& token)
    {
        switch (token.type) {
        case Token::Type::Text:
            if (m_collecting)
                *m_collecting += token.text;
            return true;
        case Token::Type::EndTag:
            takeEndTag(token.text);
            return true;
        case Token::Type::StartTag:
            return takeStartTag(token);
        case Token::Type::End:
            break;
        }
        return true;
    }

    QString error() const { return m_error; }

    // The tree read, titled by the file's heading.
    Bookmark tree()
    {
        m_root.title = m_heading.simplified();
        return std::move(m_root);
    }

private:
    void takeEndTag(const QString& tag)
    {
        if (tag == QLatin1String("a") || tag == QLatin1String("h3") || tag == QLatin1String("h1"))
            endTitle();
        else if (tag == QLatin1String("dl") && !m_lists.isEmpty())
            closeList();
    }

    bool takeStartTag(const Token& token)
    {
        const QString& tag = token.text;
        // Any start tag other than inline markup ends a title whose end tag is missing.
        if (!isInlineTag(tag))
            endTitle();
        if (tag == QLatin1String("h1"))
            m_collecting = &m_heading;
        else if (tag == QLatin1String("h3"))
            return addFolder(token.attributes);
        else if (tag == QLatin1String("a"))
            return addLink(token.attributes);
        else if (tag == QLatin1String("hr"))
            return addSeparator();
        else if (tag == QLatin1String("dl"))
            return openList();
        return true;
    }

    void endTitle()
    {
        if (m_collecting)
            *m_collecting = m_collecting->simplified();
        m_collecting = nullptr;
    }

    bool countEntry()
    {
        if (++m_entries <= BookmarkLimits::largestEntryCount)
            return true;
        m_error = BookmarkLimits::tooManyMessage();
        return false;
    }

    Bookmark* add(Bookmark entry)
    {
        m_folders.last()->children.append(std::move(entry));
        return &m_folders.last()->children.last();
    }

    bool addFolder(const QHash<QString, QString>& attributes)
    {
        if (!countEntry())
            return false;
        Bookmark folder(Bookmark::Kind::Folder, QString());
        folder.builtIn = attributes.contains(QStringLiteral("personal_toolbar_folder")) ||
                         attributes.contains(QStringLiteral("unfiled_bookmarks_folder"));
        m_folderAwaitingList = add(std::move(folder));
        m_collecting = &m_folderAwaitingList->title;
        return true;
    }

    bool addLink(const QHash<QString, QString>& attributes)
    {
        if (!countEntry())
            return false;
        Bookmark link(Bookmark::Kind::Link, QString());
        link.url = attributes.value(QStringLiteral("href")).trimmed();
        const QString icon = attributes.value(QStringLiteral("icon"));
        if (icon.size() <= BookmarkLimits::largestIconBytes * 2)
            link.iconData = Bookmark::dataUrlBytes(icon.trimmed());
        m_folderAwaitingList = nullptr;
        m_collecting = &add(std::move(link))->title;
        return true;
    }

    bool addSeparator()
    {
        if (!countEntry())
            return false;
        add(Bookmark(Bookmark::Kind::Separator, QString()));
        m_folderAwaitingList = nullptr;
        return true;
    }

    bool openList()
    {
        const bool opensFolder = m_folderAwaitingList != nullptr;
        if (opensFolder) {
            if (m_folders.size() > BookmarkLimits::deepestNesting) {
                m_error = BookmarkLimits::tooDeepMessage();
                return false;
            }
            m_folders.append(m_folderAwaitingList);
        }
        m_lists.append(opensFolder);
        m_folderAwaitingList = nullptr;
        return true;
    }

    void closeList()
    {
        if (m_lists.takeLast())
            m_folders.removeLast();
        m_folderAwaitingList = nullptr;
    }

    Bookmark m_root{Bookmark::Kind::Folder, QString()};
    // The folders the open <DL> lists belong to; pointers stay valid because entries are only ever added
    // to the innermost one.
    QList<Bookmark*> m_folders{&m_root};
    // For each open <DL>: whether it opened a folder (one named by <H3> just before it).
    QList<bool> m_lists;
    Bookmark* m_folderAwaitingList = nullptr;
    // The title the text read goes to, if any.
    QString* m_collecting = nullptr;
    QString m_heading;
    qsizetype m_entries = 0;
    QString m_error;
};

} // namespace

bool BookmarkHtmlReader::recognizes(const QByteArray& data)
{
    return data.left(4096).toLower().contains("<!doctype netscape-bookmark-file-1>");
}

std::optional<Bookmark> BookmarkHtmlReader::read(const QByteArray& data, QString* errorMessage)
{
    if (!recognizes(data))
        return failure(errorMessage, errorText("The file is not an HTML bookmark file."));
    const QString text = QString::fromUtf8(data);
    Tokenizer tokenizer(text);
    TreeBuilder builder;
    for (Token token = tokenizer.next(); token.type != Token::Type::End; token = tokenizer.next()) {
        if (!builder.take(token))
            return failure(errorMessage, builder.error());
    }
    return builder.tree();
}
