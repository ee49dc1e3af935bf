/*
 * Checks PageIconLinks::scan, which reads raw HTML bytes against the page's address and returns
 * icon links and a manifest address. describe flattens each icon it finds into one line, so a
 * row's expected list reads like the markup. The rows cover rel word matching, attribute syntax,
 * character references, text that holds no markup, base handling, markup cut short and a long run
 * of ampersands. findsTheManifest checks the manifestUrl field from the same scan.
 */
#include "web/PageIconLinks.h"

#include <QTest>

namespace {

const QUrl pageUrl(QStringLiteral("http://example.com/news/today.html"));

// One line per icon: "url touch sizes type", so that a row reads as the page would be understood.
QStringList describe(const PageIconLinks& page)
{
    QStringList lines;
    // An empty sizes or type prints as -, so a missing attribute stays visible in the line.
    for (const PageIconLinks::Icon& icon : page.icons)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(icon.url.toString(),
                          icon.touchIcon ? QStringLiteral("touch") : QStringLiteral("icon"),
                          icon.sizes.isEmpty() ? QStringLiteral("-") : icon.sizes,
                          icon.type.isEmpty() ? QStringLiteral("-") : icon.type);
    return lines;
}

} // namespace

class TestPageIconLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsIconLinks_data();
    void findsIconLinks();
    void findsTheManifest_data();
    void findsTheManifest();
};

void TestPageIconLinks::findsIconLinks_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QStringList>("icons");

    // Rel values are matched as words regardless of case: Shortcut Icon counts as an icon, both
    // apple-touch forms count as touch, and the type comes out in lower case.
    QTest::newRow("rel words, any case, in order")
        << QByteArray("<head><LINK REL=\"Shortcut Icon\" href=\"/favicon.ico\">"
                      "<link rel='apple-touch-icon' sizes='180x180' href='touch.png'>"
                      "<link rel=\"apple-touch-icon-precomposed\" href=\"/pre.png\">"
                      "<link rel=\"icon\" type=\"IMAGE/SVG+XML\" href=\"/logo.svg\" sizes=\"any\"></head>")
        << QStringList{QStringLiteral("http://example.com/favicon.ico icon - -"),
                       QStringLiteral("http://example.com/news/touch.png touch 180x180 -"),
                       QStringLiteral("http://example.com/pre.png touch - -"),
                       QStringLiteral("http://example.com/logo.svg icon any image/svg+xml")};
    // An unquoted value ends at whitespace or >, so the / before > stays in the address as
    // /i.png/.
    QTest::newRow("unquoted values, spaces around =, self-closing")
        << QByteArray("<link\trel = icon\nsizes=32x32 href=/i.png/><link rel=icon href=/j.png>")
        << QStringList{QStringLiteral("http://example.com/i.png/ icon 32x32 -"),
                       QStringLiteral("http://example.com/j.png icon - -")};
    // &amp;, &#38; and &#x33; decode to &, & and 3 before the address is resolved.
    QTest::newRow("character references in an address")
        << QByteArray("<link rel=icon href=\"/i.png?a=1&amp;b=2&#38;c=&#x33;\">")
        << QStringList{QStringLiteral("http://example.com/i.png?a=1&b=2&c=3 icon - -")};
    QTest::newRow("comments, scripts, styles and titles hold no links")
        << QByteArray("<!-- <link rel=icon href=/comment.png> -->"
                      "<script>document.write('<link rel=icon href=/script.png>')</script>"
                      "<style>/* <link rel=icon href=/style.png> */</style>"
                      "<title><link rel=icon href=/title.png></title>"
                      "<link rel=icon href=/real.png>")
        << QStringList{QStringLiteral("http://example.com/real.png icon - -")};
    // </scripts> does not close the script, but </SCRIPT > does, in any case and with a trailing
    // space.
    QTest::newRow("a script's end tag is found whatever its case")
        << QByteArray("<script>var s = '</scripts>';</SCRIPT ><link rel=icon href=/after.png>")
        << QStringList{QStringLiteral("http://example.com/after.png icon - -")};
    QTest::newRow("a > inside a quoted value does not end the tag")
        << QByteArray("<link title=\"a > b\" rel=icon href=/quoted.png>")
        << QStringList{QStringLiteral("http://example.com/quoted.png icon - -")};
    // iconic is not an icon word, a link without href gives nothing, only the first rel attribute
    // is read, and an a element is not a link.
    QTest::newRow("other rel words, links without href and the second of two rel attributes are no icons")
        << QByteArray("<link rel=iconic href=/no1.png><link rel=stylesheet href=/no2.css>"
                      "<link rel=icon><link rel=preload rel=icon href=/no3.png>"
                      "<a rel=icon href=/no4.png>")
        << QStringList{};
    // early.png comes before the base yet still resolves against it, while the second base is
    // ignored.
    QTest::newRow("the first base counts, for links before it too")
        << QByteArray("<link rel=icon href=early.png><base href=\"https://cdn.example.net/assets/\">"
                      "<base href=\"/ignored/\"><link rel=icon href=late.png>")
        << QStringList{QStringLiteral("https://cdn.example.net/assets/early.png icon - -"),
                       QStringLiteral("https://cdn.example.net/assets/late.png icon - -")};
    QTest::newRow("a base without href leaves the page's address")
        << QByteArray("<base target=_blank><link rel=icon href=i.png>")
        << QStringList{QStringLiteral("http://example.com/news/i.png icon - -")};
    // A tag cut off before its end yields no link.
    QTest::newRow("markup cut short in a tag") << QByteArray("<link rel=icon href=\"/cut") << QStringList{};
    // Each "&" looks a few characters ahead for its ";", not through the rest of the page.
    QTest::newRow("two million ampersands in one attribute")
        << QByteArray("<link title=\"" + QByteArray(2 * 1024 * 1024, '&') +
                      ";\" rel=icon href=\"/i.png?a&amp;b&#59\">")
        << QStringList{QStringLiteral("http://example.com/i.png?a&b&#59 icon - -")};
}

void TestPageIconLinks::findsIconLinks()
{
    QFETCH(QByteArray, html);
    QFETCH(QStringList, icons);

    // Every row uses the same page address; only the markup varies.
    QCOMPARE(describe(PageIconLinks::scan(html, pageUrl)), icons);
}

void TestPageIconLinks::findsTheManifest_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("manifest");

    QTest::newRow("none") << QByteArray("<link rel=icon href=/i.png>") << QString();
    // Without a base, the manifest resolves against /news/.
    QTest::newRow("relative to the page") << QByteArray("<link rel=manifest href=site.webmanifest>")
                                          << QStringLiteral("http://example.com/news/site.webmanifest");
    // The base /app/ applies, and only the first manifest link is kept, so x.json is ignored.
    QTest::newRow("relative to the base, the first one counting")
        << QByteArray(
               "<base href=/app/><link rel=\"manifest\" href=\"m.json\"><link rel=manifest href=x.json>")
        << QStringLiteral("http://example.com/app/m.json");
}

void TestPageIconLinks::findsTheManifest()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, manifest);

    // An absent manifest gives an empty QUrl, whose string matches the empty expected value.
    QCOMPARE(PageIconLinks::scan(html, pageUrl).manifestUrl.toString(), manifest);
}

QTEST_GUILESS_MAIN(TestPageIconLinks)
#include "tst_PageIconLinks.moc"
