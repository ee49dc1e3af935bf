/*
 * Data-driven Qt Test cases pin down how Scanner walks a text. They cover which characters it
 * skips, how scanUpToString, scanString, find and readValue match markers regardless of ASCII
 * letter case, and where each call leaves the position. Each _data function builds a table of rows
 * that QTest runs through the slot of the same name. That slot builds a fresh Scanner per row, so
 * no row sees another's position. The last case chains find and scanUpToString to check that each
 * scan starts where the one before stopped.
 */
#include "model/Scanner.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void skipSet_data();
    void skipSet();
    void scanUpToString_data();
    void scanUpToString();
    void scanString_data();
    void scanString();
    void isAtEnd_data();
    void isAtEnd();
    void find_data();
    void find();
    void readValue_data();
    void readValue();
    void scansGoOnFromThePosition();
};

// The expected skipped set is tab through carriage return, U+0085 and the Unicode separators (Zs,
// Zl, Zp). NUL, U+001C and format characters (Cf) such as the zero width space and the byte order
// mark stay significant.
void TestScanner::skipSet_data()
{
    QTest::addColumn<char16_t>("character");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("blank") << u' ' << true;
    QTest::newRow("tab") << u'\t' << true;
    QTest::newRow("line feed") << u'\n' << true;
    QTest::newRow("vertical tab") << u'\v' << true;
    QTest::newRow("form feed") << u'\f' << true;
    QTest::newRow("carriage return") << u'\r' << true;
    QTest::newRow("next line U+0085") << u'\u0085' << true;
    QTest::newRow("no-break space (Zs)") << u'\u00A0' << true;
    QTest::newRow("ideographic space (Zs)") << u'\u3000' << true;
    QTest::newRow("en quad (Zs)") << u'\u2000' << true;
    QTest::newRow("line separator (Zl)") << u'\u2028' << true;
    QTest::newRow("paragraph separator (Zp)") << u'\u2029' << true;
    QTest::newRow("letter") << u'a' << false;
    QTest::newRow("double quote") << u'"' << false;
    QTest::newRow("NUL") << u'\0' << false;
    QTest::newRow("zero width space (Cf)") << u'\u200B' << false;
    QTest::newRow("byte order mark (Cf)") << u'\uFEFF' << false;
    QTest::newRow("file separator U+001C") << u'\u001C' << false;
}

void TestScanner::skipSet()
{
    QFETCH(char16_t, character);
    QFETCH(bool, skipped);
    // isSkipped is called as a static member, so the set is checked apart from any text or
    // position.
    QCOMPARE(Scanner::isSkipped(QChar(character)), skipped);
}

void TestScanner::scanUpToString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("delivered");
    QTest::addColumn<qsizetype>("position");
    QTest::newRow("marker further on") << u"abc\"def"_s << u"\""_s << true << u"abc"_s << qsizetype(3);
    QTest::newRow("marker at the position") << u"\"abc"_s << u"\""_s << false << QString() << qsizetype(0);
    QTest::newRow("marker after skipped characters")
        << u" \n\u2029\"abc"_s << u"\""_s << false << QString() << qsizetype(0);
    // With no marker, the rest of the text is delivered and the position reaches its length, 8.
    // The partial-marker row below ends the same way.
    QTest::newRow("marker never occurs") << u"abc def "_s << u"\""_s << true << u"abc def "_s << qsizetype(8);
    QTest::newRow("leading whitespace is not delivered, trailing is")
        << u"\u00A0\t ab \u0085\"x"_s << u"\""_s << true << u"ab \u0085"_s << qsizetype(7);
    QTest::newRow("empty text") << QString() << u">"_s << false << QString() << qsizetype(0);
    QTest::newRow("only skipped characters")
        << u" \r\n\u3000"_s << u">"_s << false << QString() << qsizetype(0);
    QTest::newRow("marker in another letter case")
        << u"<profile x><ORBEL>"_s << u"<Orbel"_s << true << u"<profile x>"_s << qsizetype(11);
    QTest::newRow("first of several occurrences") << u"a>b>c"_s << u">"_s << true << u"a"_s << qsizetype(1);
    QTest::newRow("partial marker at the end is no match")
        << u"abc</Pro"_s << u"</Profile"_s << true << u"abc</Pro"_s << qsizetype(8);
    // U+0130 is not folded to ASCII "i", so "id=\"" never matches and all 5 characters are
    // delivered, ending at 5.
    QTest::newRow("case folding is ASCII only")
        << u"\u0130D=\"x"_s << u"id=\""_s << true << u"\u0130D=\"x"_s << qsizetype(5);
}

void TestScanner::scanUpToString()
{
    QFETCH(QString, text);
    QFETCH(QString, marker);
    QFETCH(bool, result);
    QFETCH(QString, delivered);
    QFETCH(qsizetype, position);
    Scanner scanner(text);
    // into begins empty, so rows expecting QString() check that a false result delivers nothing.
    QString into;
    QCOMPARE(scanner.scanUpToString(marker, &into), result);
    QCOMPARE(into, delivered);
    QCOMPARE(scanner.position(), position);
}

void TestScanner::scanString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("result");
    QTest::addColumn<qsizetype>("position");
    QTest::newRow("marker at the position") << u"title=\"x"_s << u"title=\""_s << true << qsizetype(7);
    QTest::newRow("marker after skipped characters")
        << u" \u2028TITLE=\"x"_s << u"title=\""_s << true << qsizetype(9);
    QTest::newRow("marker further on is not taken")
        << u"x title=\""_s << u"title=\""_s << false << qsizetype(0);
    QTest::newRow("text shorter than the marker") << u"tit"_s << u"title=\""_s << false << qsizetype(0);
}

void TestScanner::scanString()
{
    QFETCH(QString, text);
    QFETCH(QString, marker);
    QFETCH(bool, result);
    QFETCH(qsizetype, position);
    Scanner scanner(text);
    QCOMPARE(scanner.scanString(marker), result);
    QCOMPARE(scanner.position(), position);
}

// A text holding only skipped characters counts as ended, while U+200B is not skipped and keeps
// the scanner from its end.
void TestScanner::isAtEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("atEnd");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("only skipped characters") << u" \t\u0085\u00A0\u2028\u2029"_s << true;
    QTest::newRow("a letter after blanks") << u"   x"_s << false;
    QTest::newRow("a zero width space") << u"\u200B"_s << false;
}

void TestScanner::isAtEnd()
{
    QFETCH(QString, text);
    QFETCH(bool, atEnd);
    QCOMPARE(Scanner(text).isAtEnd(), atEnd);
}

// find leaves the position at the start of the match, not after it: "<LINK" in "xx <LINK a" gives
// 3. With no match it moves to the end of the text, 7 for "xx <Lin". The quoted-value row shows
// that find ignores quoting: the "url=\"" inside the title value, at index 7, is taken before the
// real attribute.
void TestScanner::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("found");
    QTest::addColumn<qsizetype>("position");
    QTest::newRow("marker at the start") << u"<Link a"_s << u"<Link"_s << true << qsizetype(0);
    QTest::newRow("marker further on") << u"xx <LINK a"_s << u"<Link"_s << true << qsizetype(3);
    QTest::newRow("marker never occurs") << u"xx <Lin"_s << u"<Link"_s << false << qsizetype(7);
    QTest::newRow("marker inside a value")
        << u"title=\"url=\"\" URL=\"a\""_s << u"URL=\""_s << true << qsizetype(7);
    QTest::newRow("empty text") << QString() << u"<Link"_s << false << qsizetype(0);
}

void TestScanner::find()
{
    QFETCH(QString, text);
    QFETCH(QString, marker);
    QFETCH(bool, found);
    QFETCH(qsizetype, position);
    Scanner scanner(text);
    QCOMPARE(scanner.find(marker), found);
    QCOMPARE(scanner.position(), position);
}

// readValue is always given the marker title=" and finds it further on, as in "<Link title=...".
// The value runs to the closing quote or the end of the text, with leading skipped characters
// dropped and trailing ones kept. An empty, blank or absent value gives false. The marker must
// match exactly apart from letter case, so blanks around "=" or single quotes find nothing, and
// entities are not decoded.
void TestScanner::readValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << u"<Link title=\"Home\" x"_s << true << u"Home"_s;
    QTest::newRow("leading whitespace dropped, trailing kept")
        << u"title=\" \n Home \t\""_s << true << u"Home \t"_s;
    QTest::newRow("no closing quote runs to the end") << u"title=\"Home page"_s << true << u"Home page"_s;
    QTest::newRow("empty value is missing") << u"title=\"\" URL=\"x\""_s << false << QString();
    QTest::newRow("blank value is missing") << u"title=\" \u3000 \""_s << false << QString();
    QTest::newRow("value at the end of the text is missing") << u"title=\""_s << false << QString();
    QTest::newRow("blanks around the equals sign") << u"title = \"Home\""_s << false << QString();
    QTest::newRow("single quotes") << u"title='Home'"_s << false << QString();
    QTest::newRow("attribute name in upper case") << u"TITLE=\"Home\""_s << true << u"Home"_s;
    QTest::newRow("entities delivered as written") << u"title=\"a&quot;b\""_s << true << u"a&quot;b"_s;
}

void TestScanner::readValue()
{
    QFETCH(QString, text);
    QFETCH(bool, result);
    QFETCH(QString, value);
    Scanner scanner(text);
    // delivered starts non-empty so that a false result is seen to clear it rather than leave the
    // old text.
    QString delivered = u"stale"_s;
    QCOMPARE(scanner.readValue(u"title=\""_s, delivered), result);
    QCOMPARE(delivered, value);
}

// Trace: find("<a>") stops at "<A>" at 0, so scanUpToString delivers "<A>1", marker included, and
// halts at "</A>" at index 4. The next find starts there and reaches the second "<A>" at 9. After
// "<A>2" the last find hits the end and ends the loop. The loop stops only because each
// scanUpToString moves past the match; otherwise find would keep matching the same place.
void TestScanner::scansGoOnFromThePosition()
{
    Scanner scanner(u"<A>1</A> <A>2</A>"_s);
    QStringList found;
    while (scanner.find(u"<a>"_s)) {
        QString text;
        scanner.scanUpToString(u"</a"_s, &text);
        found.append(text);
    }
    QCOMPARE(found, (QStringList{u"<A>1"_s, u"<A>2"_s}));
}

QTEST_GUILESS_MAIN(TestScanner)
#include "tst_Scanner.moc"
