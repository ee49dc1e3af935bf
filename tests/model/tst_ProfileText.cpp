/*
 * Data-driven tests for ProfileText's entity escaping and unescaping, its UTF-16 encoding and
 * decoding with a byte-order mark, its blank and control-character handling, and for Paths::join
 * and Paths::isPlainFileName. Each *_data slot fills a table of named rows. The matching slot
 * fetches the input and checks the result against the named column with QTEST.
 */
#include "model/Paths.h"
#include "model/ProfileText.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestProfileText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escape_data();
    void escape();
    void unescape_data();
    void unescape();
    void encodeWritesLittleEndianWithMark();
    void decode_data();
    void decode();
    void blank_data();
    void blank();
    void enteredText_data();
    void enteredText();
    void join_data();
    void join();
    void plainFileName_data();
    void plainFileName();
};

void TestProfileText::escape_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("nothing to escape") << u"Home & Garden's 'page'"_s << u"Home & Garden's 'page'"_s;
    QTest::newRow("the three characters") << u"<\">"_s << u"&lt;&quot;&gt;"_s;
    // Only exact lower-case entity text has its ampersand escaped, so unescape can restore it;
    // each of the five entities here becomes &amp; followed by the rest.
    QTest::newRow("entity text keeps its ampersand")
        << u"&quot;&lt;&gt;&#61;&amp;"_s << u"&amp;quot;&amp;lt;&amp;gt;&amp;#61;&amp;amp;"_s;
    // An ampersand that does not start one of those exact entities is left alone: upper case, a
    // missing semicolon, or a numeric form other than &#61; all pass through.
    QTest::newRow("other ampersands stay")
        << u"&&apos; &QUOT; &quot &#34;"_s << u"&&apos; &QUOT; &quot &#34;"_s;
    // The first & starts no entity, but the second starts &lt; and is escaped.
    QTest::newRow("entity after a lone ampersand") << u"&&lt;"_s << u"&&amp;lt;"_s;
    QTest::newRow("empty") << u""_s << u""_s;
    QTest::newRow("equals sign inside")
        << u"http://a.test/?url=1&title=2"_s << u"http://a.test/?url=1&title=2"_s;
    // An equals sign is escaped only when the value ends in url=, iconfilename= or title=, matched
    // without regard to case and as a plain suffix (xiconfilename= counts); an equals sign
    // anywhere else stays.
    QTest::newRow("ends in url=") << u"Short URL="_s << u"Short URL&#61;"_s;
    QTest::newRow("ends in iconfilename=") << u"xiconfilename="_s << u"xiconfilename&#61;"_s;
    QTest::newRow("ends in title=") << u"Title="_s << u"Title&#61;"_s;
    // name= is not one of the three suffixes, so its equals sign stays.
    QTest::newRow("ends in another name=") << u"name="_s << u"name="_s;
}

void TestProfileText::escape()
{
    QFETCH(QString, value);
    QTEST(ProfileText::escape(value), "escaped");
}

void TestProfileText::unescape_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("unescaped");
    QTest::newRow("the three entities") << u"&quot;&lt;&gt;"_s << u"\"<>"_s;
    QTest::newRow("upper case stays") << u"&QUOT;&Lt;&GT;"_s << u"&QUOT;&Lt;&GT;"_s;
    QTest::newRow("other entities stay") << u"&apos;&#34;&nbsp;&AMP;"_s << u"&apos;&#34;&nbsp;&AMP;"_s;
    // Each entity is replaced once, with no second pass, so &amp;&amp;amp; gives & followed by
    // &amp;.
    QTest::newRow("ampersand entity") << u"&amp;&amp;amp;"_s << u"&&amp;"_s;
    // Trace: &amp;lt; gives &lt;, which is not rescanned; the lone & stays; &lt; gives <; the ;
    // stays; &lt;gt; gives <gt;.
    QTest::newRow("one pass, left to right") << u"&amp;lt;&&lt;;&lt;gt;"_s << u"&lt;&<;<gt;"_s;
    QTest::newRow("incomplete entity") << u"&quot&lt"_s << u"&quot&lt"_s;
    QTest::newRow("lone ampersands") << u"& && &"_s << u"& && &"_s;
    // Only the decimal form with its semicolon turns back into =; the form without a semicolon and
    // the hexadecimal one stay.
    QTest::newRow("equals sign entity") << u"url&#61;&#61&#x3D;"_s << u"url=&#61&#x3D;"_s;
}

void TestProfileText::unescape()
{
    QFETCH(QString, value);
    QTEST(ProfileText::unescape(value), "unescaped");
}

void TestProfileText::encodeWritesLittleEndianWithMark()
{
    // Expects the little-endian mark, then UTF-16LE code units, with the character outside the
    // Basic Multilingual Plane written as a surrogate pair: twelve bytes in all.
    QCOMPARE(ProfileText::encode(u"<a\u00E9\U0001F600"_s),
             QByteArray("\xFF\xFE<\0a\0\xE9\0\x3D\xD8\x00\xDE", 12));
    // Even an empty string gets the two-byte mark.
    QCOMPARE(ProfileText::encode(QString()), QByteArray("\xFF\xFE"));
}

void TestProfileText::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("decoded");
    QTest::addColumn<QString>("text");
    QTest::newRow("little-endian mark") << QByteArray("\xFF\xFE<\0P\0", 6) << true << u"<P"_s;
    QTest::newRow("big-endian mark") << QByteArray("\xFE\xFF\0<\0P", 6) << true << u"<P"_s;
    QTest::newRow("no mark reads little-endian") << QByteArray("<\0P\0", 4) << true << u"<P"_s;
    QTest::newRow("only the mark") << QByteArray("\xFF\xFE") << true << u""_s;
    QTest::newRow("empty file") << QByteArray() << true << u""_s;
    // An odd byte count cannot form whole UTF-16 units, so decode returns no value.
    QTest::newRow("odd number of bytes") << QByteArray("\xFF\xFE<\0P", 5) << false << QString();
    // An unpaired high surrogate is kept as it is rather than rejected or replaced.
    QTest::newRow("lone surrogate kept")
        << QByteArray("\xFF\xFE\x00\xD8", 4) << true << QString(QChar(0xD800));
}

void TestProfileText::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, decoded);
    const auto text = ProfileText::decode(bytes);
    QCOMPARE(text.has_value(), decoded);
    // The text column is checked only when decoding succeeded.
    if (text)
        QTEST(*text, "text");
}

void TestProfileText::blank_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("blank");
    QTest::newRow("absent") << QString() << true;
    QTest::newRow("empty") << u""_s << true;
    // A non-breaking space and the paragraph separator count as blank, not just ASCII whitespace.
    QTest::newRow("blanks and separators") << u" \t\n\u00A0\u2029"_s << true;
    QTest::newRow("a letter among blanks") << u"  x "_s << false;
}

void TestProfileText::blank()
{
    QFETCH(QString, value);
    QTEST(ProfileText::isBlank(value), "blank");
}

void TestProfileText::enteredText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entered");
    QTest::newRow("plain") << u"Caf\u00e9 & <b>"_s << u"Caf\u00e9 & <b>"_s;
    // C0 control characters other than tab are removed, CR and LF included; the [1m after the
    // escape character stays as plain text.
    QTest::newRow("NUL, escape, line ends and the last C0 character dropped")
        << u"\0a\u001b[1mb\r\nc\u001f"_s << u"a[1mbc"_s;
    QTest::newRow("tab kept") << u"a\tb"_s << u"a\tb"_s;
    // DEL and the C1 range lie outside C0, so they stay.
    QTest::newRow("DEL and C1 characters are no C0 ones") << u"a\u007f\u0085b"_s << u"a\u007f\u0085b"_s;
    QTest::newRow("only control characters") << u"\u0001\u0002"_s << u""_s;
}

void TestProfileText::enteredText()
{
    QFETCH(QString, text);
    QTEST(ProfileText::enteredText(text), "entered");
}

void TestProfileText::join_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    QTest::newRow("plain") << u"/a/b"_s << u"c"_s << u"/a/b/c"_s;
    QTest::newRow("folder ends in a slash") << u"/a/b/"_s << u"c"_s << u"/a/b/c"_s;
    // Any number of trailing slashes on the folder collapse into one separator.
    QTest::newRow("folder ends in slashes") << u"/a/b//"_s << u"c"_s << u"/a/b/c"_s;
    QTest::newRow("root") << u"/"_s << u"c"_s << u"/c"_s;
    QTest::newRow("relative") << u"a"_s << u"c"_s << u"a/c"_s;
    // An empty folder yields the name alone, with no leading slash.
    QTest::newRow("empty folder") << u""_s << u"c"_s << u"c"_s;
    // A leading slash on the name does not double the separator.
    QTest::newRow("name with a leading slash") << u"/a"_s << u"/c"_s << u"/a/c"_s;
}

void TestProfileText::join()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QTEST(Paths::join(folder, name), "joined");
}

void TestProfileText::plainFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("icon name") << u"icon_12.png"_s << true;
    QTest::newRow("hidden name") << u".icon.png"_s << true;
    // Only exactly . and .. are refused; a name of three dots is plain.
    QTest::newRow("three dots") << u"..."_s << true;
    QTest::newRow("absent") << QString() << false;
    QTest::newRow("empty") << u""_s << false;
    QTest::newRow("dot") << u"."_s << false;
    QTest::newRow("dot dot") << u".."_s << false;
    QTest::newRow("slash") << u"a/b"_s << false;
    QTest::newRow("backslash") << u"a\\b"_s << false;
    // An embedded NUL, like either kind of slash, makes the name not plain.
    QTest::newRow("NUL") << QString(u"a\0"_s) << false;
}

void TestProfileText::plainFileName()
{
    QFETCH(QString, name);
    QTEST(Paths::isPlainFileName(name), "plain");
}

QTEST_GUILESS_MAIN(TestProfileText)
#include "tst_ProfileText.moc"
