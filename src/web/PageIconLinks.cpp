/*
 * Finds a page's icon links by tokenizing its HTML much as a browser does. Tokenizer walks the
 * bytes once and hands each complete start tag to scan's visitor, with attribute names lowercased
 * and values reference-decoded. It steps over comments, end tags, declarations and the content of
 * raw-text elements. scan collects the first <base>, every icon or touch-icon link and the first
 * manifest link, and resolves them only after the whole page is read, so a late <base> still
 * applies to earlier links.
 */
#include "web/PageIconLinks.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The character references an address or a size is likely to hold; any other stays as written.
QString decodeReferences(const QByteArray& raw)
{
    // Bytes are read as UTF-8, and text without '&' is returned at once, skipping the
    // per-character pass.
    const QString text = QString::fromUtf8(raw);
    if (!text.contains(QLatin1Char('&')))
        return text;
    // Names match case-insensitively, so &AMP; decodes like &amp;, and a name not listed here,
    // such as &nbsp;, stays as written.
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("sol"), QStringLiteral("/")},
        {QStringLiteral("colon"), QStringLiteral(":")}, {QStringLiteral("period"), QStringLiteral(".")},
    };
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A reference is short: the semicolon is looked for only that far, so that an attribute full of
        // ampersands is still read in one pass.
        const qsizetype found =
            text.at(i) == QLatin1Char('&') ? QStringView(text).mid(i, 11).indexOf(QLatin1Char(';')) : -1;
        // found counts from the '&', so only up to nine characters between '&' and ';' are
        // recognised; in &#x1F600; the ';' sits at offset 8.
        const qsizetype end = found < 0 ? -1 : i + found;
        if (end < 0) {
            result += text.at(i);
            continue;
        }
        const QString name = text.mid(i + 1, end - i - 1);
        QString replacement;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const bool hex =
                name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
            // &#x41; gives hex 41, code 65, 'A', and &#65; reaches the same code in decimal. An
            // empty or non-digit rest makes ok false.
            const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // Zero, codes past the Unicode range and the surrogate block make no character, so the
            // reference stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t character = code;
                replacement = QString::fromUcs4(&character, 1);
            }
        } else {
            replacement = named.value(name.toLower());
        }
        // Only the '&' is copied and the scan resumes at the next character, so a valid reference
        // inside the rejected span is still decoded.
        if (replacement.isNull()) {
            result += text.at(i);
            continue;
        }
        result += replacement;
        i = end;
    }
    return result;
}

// A tokenizer for the parts of HTML that decide where tags are: it hands every start tag with its
// attributes to a visitor and steps over comments, end tags, declarations and the raw text of the
// elements whose content is no markup.
class Tokenizer
{
public:
    explicit Tokenizer(const QByteArray& html) : m_html(html) {}

    // Each pass starts at the next '<'. A '<' followed by anything other than '!', '?', '/' or a
    // letter, as in "a < b", is plain text, and the search resumes after it.
    template <typename Visit> void run(Visit visit)
    {
        while (m_pos < m_html.size()) {
            const qsizetype open = m_html.indexOf('<', m_pos);
            if (open < 0)
                return;
            m_pos = open + 1;
            if (m_html.mid(m_pos, 3) == "!--") {
                // A comment ends at the first "-->" after "<!--"; an unclosed one swallows the
                // rest of the page, so links inside it are never seen.
                skipPast("-->", m_pos + 3);
            } else if (at('!') || at('?') || at('/')) {
                // Declarations, processing instructions and end tags are skipped to the next '>'
                // without reading their content.
                skipPast(">", m_pos);
            } else if (m_pos < m_html.size() && isAsciiLetter(m_html.at(m_pos))) {
                QHash<QByteArray, QString> attributes;
                const QByteArray name = readStartTag(attributes);
                // A tag the end of the text cuts short is no tag, as in a browser.
                if (m_pos > m_html.size())
                    return;
                visit(name, attributes);
                // The visitor sees the start tag before its raw text is skipped, so <script> or
                // <title> reaches it but nothing inside does.
                if (rawTextElements().contains(name))
                    skipRawText(name);
            }
        }
    }

private:
    static const QSet<QByteArray>& rawTextElements()
    {
        static const QSet<QByteArray> names = {"script", "style",   "textarea", "title",    "xmp",
                                               "iframe", "noembed", "noframes", "plaintext"};
        return names;
    }

    bool at(char c) const { return m_pos < m_html.size() && m_html.at(m_pos) == c; }

    void skipPast(const QByteArray& end, qsizetype from)
    {
        const qsizetype found = m_html.indexOf(end, from);
        m_pos = found < 0 ? m_html.size() : found + end.size();
    }

    void skipSpace()
    {
        while (m_pos < m_html.size() && isSpace(m_html.at(m_pos)))
            ++m_pos;
    }

    QByteArray readWhile(bool (*keep)(char))
    {
        const qsizetype start = m_pos;
        while (m_pos < m_html.size() && keep(m_html.at(m_pos)))
            ++m_pos;
        return m_html.mid(start, m_pos - start);
    }

    // Reads from just after "<" to just after the tag's ">"; the first of repeated attributes counts.
    QByteArray readStartTag(QHash<QByteArray, QString>& attributes)
    {
        const QByteArray name =
            readWhile([](char c) { return !isSpace(c) && c != '/' && c != '>'; }).toLower();
        for (;;) {
            while (m_pos < m_html.size() && (isSpace(m_html.at(m_pos)) || m_html.at(m_pos) == '/'))
                ++m_pos;
            if (m_pos >= m_html.size()) {
                // One past the end marks a tag the text cut short; run sees this and stops without
                // visiting the tag.
                m_pos = m_html.size() + 1;
                return name;
            }
            if (at('>')) {
                ++m_pos;
                return name;
            }
            // An attribute name may start with "=", which is then part of it.
            const qsizetype nameStart = m_pos++;
            while (m_pos < m_html.size() && !isSpace(m_html.at(m_pos)) && m_html.at(m_pos) != '/' &&
                   m_html.at(m_pos) != '>' && m_html.at(m_pos) != '=')
                ++m_pos;
            const QByteArray attribute = m_html.mid(nameStart, m_pos - nameStart).toLower();
            skipSpace();
            QByteArray value;
            if (at('=')) {
                ++m_pos;
                skipSpace();
                if (at('"') || at('\'')) {
                    const char quote = m_html.at(m_pos++);
                    const qsizetype close = m_html.indexOf(quote, m_pos);
                    const qsizetype end = close < 0 ? m_html.size() : close;
                    value = m_html.mid(m_pos, end - m_pos);
                    // A quote with no closing partner takes the rest of the text as its value and
                    // leaves m_pos at the end, so the next pass reports the tag as cut short.
                    m_pos = close < 0 ? end : end + 1;
                } else {
                    // An unquoted value ends only at a space or '>', so a '/' in it, as in
                    // href=/a/b.png, stays part of the address.
                    value = readWhile([](char c) { return !isSpace(c) && c != '>'; });
                }
            }
            if (!attributes.contains(attribute))
                attributes.insert(attribute, decodeReferences(value));
        }
    }

    void skipRawText(const QByteArray& name)
    {
        const QByteArray end = "</" + name;
        for (;;) {
            const qsizetype found = indexOfCaseless(end, m_pos);
            if (found < 0) {
                m_pos = m_html.size();
                return;
            }
            const qsizetype after = found + end.size();
            // A match counts only when a space, '>', '/' or the end of the text follows it. In
            // "a</scripts></script>", the first "</script" is passed over and the second is taken.
            if (after >= m_html.size() || isSpace(m_html.at(after)) || m_html.at(after) == '>' ||
                m_html.at(after) == '/') {
                // m_pos is left on the '<', so run reads the end tag as an ordinary one and skips
                // past its '>'.
                m_pos = found;
                return;
            }
            m_pos = after;
        }
    }

    qsizetype indexOfCaseless(const QByteArray& needle, qsizetype from) const
    {
        // Only positions of '<' are tried, each compared case-insensitively over the needle's
        // length. Once too few bytes remain, no later '<' can match.
        for (qsizetype i = m_html.indexOf('<', from); i >= 0; i = m_html.indexOf('<', i + 1)) {
            if (i + needle.size() > m_html.size())
                return -1;
            if (qstrnicmp(m_html.constData() + i, needle.constData(), needle.size()) == 0)
                return i;
        }
        return -1;
    }

    // Held by reference, so the tokenizer must not outlive the byte array passed to it.
    const QByteArray& m_html;
    qsizetype m_pos = 0;
};

QStringList relWords(const QString& rel)
{
    // rel is lowercased and split on HTML whitespace, so rel="Shortcut Icon" yields shortcut and
    // icon.
    return rel.toLower().split(QRegularExpression(QStringLiteral("[ \\t\\n\\r\\f]+")), Qt::SkipEmptyParts);
}

} // namespace

PageIconLinks PageIconLinks::scan(const QByteArray& html, const QUrl& pageUrl)
{
    PageIconLinks page;
    page.baseUrl = pageUrl;
    bool baseSeen = false;
    struct Pending
    {
        QString href;
        Icon icon;
    };
    QList<Pending> pending;
    QString manifestHref;
    Tokenizer(html).run([&](const QByteArray& name, const QHash<QByteArray, QString>& attributes) {
        // Only the first <base> with an href counts, even one that resolves to no valid URL; the
        // page's own address then stays the base.
        if (name == "base" && !baseSeen && attributes.contains("href")) {
            baseSeen = true;
            const QUrl base = pageUrl.resolved(QUrl(attributes.value("href").trimmed()));
            if (base.isValid())
                page.baseUrl = base;
            return;
        }
        if (name != "link" || !attributes.contains("href"))
            return;
        const QStringList words = relWords(attributes.value("rel"));
        const bool touch = words.contains(QStringLiteral("apple-touch-icon")) ||
                           words.contains(QStringLiteral("apple-touch-icon-precomposed"));
        // A link whose rel holds an icon word and also manifest is taken as an icon only. A
        // manifest link counts only while none has been seen.
        if (touch || words.contains(QStringLiteral("icon"))) {
            Icon icon;
            icon.touchIcon = touch;
            icon.sizes = attributes.value("sizes").toLower();
            icon.type = attributes.value("type").trimmed().toLower();
            pending.append({attributes.value("href").trimmed(), icon});
        } else if (words.contains(QStringLiteral("manifest")) && manifestHref.isNull()) {
            manifestHref = attributes.value("href").trimmed();
        }
    });
    // A <base> anywhere in the page applies to every link, those before it included.
    for (Pending& link : pending) {
        // Resolving an empty href would give the base address itself, so such a link is skipped.
        if (link.href.isEmpty())
            continue;
        link.icon.url = page.baseUrl.resolved(QUrl(link.href));
        if (link.icon.url.isValid())
            page.icons.append(link.icon);
    }
    if (!manifestHref.isEmpty())
        page.manifestUrl = page.baseUrl.resolved(QUrl(manifestHref));
    return page;
}
