/*
 * Tests LinkMimeData, which puts links or orbels into QMimeData in a private binary format read
 * back by content(), together with plain text, a URI list, URLs and HTML for other programs. It
 * also tests webAddresses, which takes web addresses out of plain text. The helpers write the
 * private format by hand, a QDataStream head of magic, version and kind followed by a body, so
 * tests can feed the reader wrong, truncated or oversized input and check that it returns nothing
 * or a cleaned result. The other tests round-trip real links and orbels and check that equal but
 * new objects come back.
 */
#include "views/LinkMimeData.h"

#include <QBuffer>
#include <QDataStream>
#include <QMimeData>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every pixel differs in red and green and has alpha 200, so a round trip that lost size, pixels
// or alpha cannot compare equal; with side 48, pixel (24, 0) has red 24 × 255 / 48 = 127.
QImage pattern(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixelColor(x, y, QColor(x * 255 / side, y * 255 / side, 90, 200));
    }
    return image;
}

// The icon is set only when one is given, so links built without it keep the default icon; the
// file name is always icon_7.png.
std::shared_ptr<Link> makeLink(const QString& title, const QString& url, const QImage& icon = {})
{
    auto link = std::make_shared<Link>();
    link->setTitle(title);
    link->setUrl(url);
    link->setIconFilename(u"icon_7.png"_s);
    if (!icon.isNull())
        link->setIcon(icon);
    return link;
}

// Encodes into memory through a QBuffer, giving the PNG bytes that the hand-written bodies put in
// each link's icon field.
QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The private format written by hand: a head, then whatever body the case needs.
QByteArray privateData(quint32 magic, quint32 version, quint8 kind,
                       const std::function<void(QDataStream&)>& body)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // Fixing the stream version makes the written layout of each value independent of the Qt the
    // tests run on.
    stream.setVersion(QDataStream::Qt_6_0);
    // The head is 4 + 4 + 1 = 9 bytes: magic, version, kind; kind 0 is followed by links, kind 1
    // by orbels.
    stream << magic << version << kind;
    body(stream);
    return data;
}

// The mark the reader expects at the start; the "wrong mark" case uses another value.
constexpr quint32 magic = 0x525a4c4b;

LinkMimeData::Content contentOf(const QByteArray& data)
{
    QMimeData mimeData;
    // Only the private type is set, so content() has nothing else to fall back on.
    mimeData.setData(LinkMimeData::mimeType, data);
    return LinkMimeData::content(mimeData);
}

} // namespace

class TestLinkMimeData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linksComeBackWholeAsNewObjects()
    {
        const QImage icon = pattern(48);
        // Covers non-ASCII text and markup-like characters in an address, an empty title and an
        // empty address.
        const LinkList links{
            makeLink(u"News \u00e9\u4e2d"_s, u"https://news.example/\u00e9?a=1&b=<2>"_s, icon),
            makeLink(u""_s, u"http://plain.example/"_s), makeLink(u"Default"_s, u""_s)};
        const auto mimeData = LinkMimeData::fromLinks(links);
        const LinkMimeData::Content content = LinkMimeData::content(*mimeData);
        QVERIFY(content.orbels.isEmpty());
        QCOMPARE(content.links.size(), 3);
        for (qsizetype n = 0; n < links.size(); ++n) {
            const Link& read = *content.links.at(n);
            // The same title and address, but held by a new Link object, so editing a pasted link
            // cannot change its source.
            QVERIFY(content.links.at(n) != links.at(n));
            QCOMPARE(read.title(), links.at(n)->title());
            QCOMPARE(read.url(), links.at(n)->url());
        }
        // Compared after converting to ARGB32, since the decoded PNG may come back in another
        // image format.
        QCOMPARE(content.links.at(0)->icon().convertToFormat(QImage::Format_ARGB32), icon);
        // Links that had no icon of their own come back with the default icon.
        QVERIFY(content.links.at(1)->hasDefaultIcon());
        QVERIFY(content.links.at(2)->hasDefaultIcon());
    }

    void orbelsComeBackWithTheirLinks()
    {
        auto news = std::make_shared<Orbel>();
        news->setTitle(u"News"_s);
        news->links()->append(makeLink(u"A"_s, u"https://a.example/"_s, pattern(16)));
        news->links()->append(makeLink(u"B"_s, u"https://b.example/"_s));
        auto empty = std::make_shared<Orbel>();
        empty->setTitle(u"Empty"_s);
        const auto mimeData = LinkMimeData::fromOrbels({news, empty});
        const LinkMimeData::Content content = LinkMimeData::content(*mimeData);
        QVERIFY(content.links.isEmpty());
        QCOMPARE(content.orbels.size(), 2);
        QCOMPARE(content.orbels.at(0)->title(), u"News"_s);
        QCOMPARE(content.orbels.at(0)->links()->size(), 2);
        // The pasted orbel holds a new list, not the one it was copied from.
        QVERIFY(content.orbels.at(0)->links() != news->links());
        QCOMPARE(content.orbels.at(0)->links()->at(1)->url(), u"https://b.example/"_s);
        QCOMPARE(content.orbels.at(0)->links()->at(0)->icon().convertToFormat(QImage::Format_ARGB32),
                 pattern(16));
        QCOMPARE(content.orbels.at(1)->title(), u"Empty"_s);
        QVERIFY(content.orbels.at(1)->links()->isEmpty());
        // Other programs get every link's address.
        QCOMPARE(mimeData->text(), u"https://a.example/\nhttps://b.example/"_s);
        QVERIFY(mimeData->html().contains(u"<h3>News</h3>"_s));
    }

    void otherProgramsGetAddressesAndTitles()
    {
        const LinkList links{makeLink(u"Tom & <Jerry>"_s, u"https://t.example/a b?q=\"x\""_s),
                             makeLink(u"Two"_s, u"https://two.example/"_s)};
        const auto mimeData = LinkMimeData::fromLinks(links);
        // Plain text keeps addresses as written; the URI list percent-encodes the space and quote
        // and ends each line with CR LF; the HTML escapes &, < and > in the title and the quote in
        // the href.
        QCOMPARE(mimeData->text(), u"https://t.example/a b?q=\"x\"\nhttps://two.example/"_s);
        QCOMPARE(mimeData->data(u"text/uri-list"_s),
                 "https://t.example/a%20b?q=%22x%22\r\nhttps://two.example/\r\n");
        QCOMPARE(mimeData->urls(),
                 (QList<QUrl>{QUrl(u"https://t.example/a b?q=\"x\""_s), QUrl(u"https://two.example/"_s)}));
        const QString html = mimeData->html();
        QVERIFY2(
            html.contains(u"<a href=\"https://t.example/a b?q=&quot;x&quot;\">Tom &amp; &lt;Jerry&gt;</a>"_s),
            qPrintable(html));
        QVERIFY(html.contains(u"<a href=\"https://two.example/\">Two</a>"_s));
    }

    void textFromOutsideIsCleaned()
    {
        // A kind-0 body: link count, title, address and icon bytes, where an empty array means no
        // icon.
        const QByteArray data = privateData(magic, 1, 0, [](QDataStream& stream) {
            stream << quint32(1) << u"Bad\u0000\u001bTitle"_s << u"https://x.example/\u0007"_s
                   << QByteArray();
        });
        const LinkMimeData::Content content = contentOf(data);
        QCOMPARE(content.links.size(), 1);
        // "Bad\0\x1bTitle" loses NUL and ESC, and the address loses its trailing BEL.
        QCOMPARE(content.links.at(0)->title(), u"BadTitle"_s);
        QCOMPARE(content.links.at(0)->url(), u"https://x.example/"_s);
    }

    // Icon bytes are kept only when they decode as a picture no larger than largestDecodedSide; a
    // square one pixel larger, bytes that are no image and a PNG cut to 40 bytes all give the
    // default icon.
    void iconsThatAreNoSmallPictureGiveTheDefault_data()
    {
        QTest::addColumn<QByteArray>("icon");
        QTest::addColumn<bool>("kept");
        QTest::newRow("PNG at the largest side") << pngOf(pattern(Link::largestDecodedSide)) << true;
        QTest::newRow("PNG larger than any icon") << pngOf(pattern(Link::largestDecodedSide + 1)) << false;
        QTest::newRow("no picture") << QByteArray("not a PNG at all") << false;
        QTest::newRow("PNG cut short") << pngOf(pattern(32)).left(40) << false;
    }
    void iconsThatAreNoSmallPictureGiveTheDefault()
    {
        QFETCH(QByteArray, icon);
        QFETCH(bool, kept);
        const LinkMimeData::Content content = contentOf(privateData(magic, 1, 0, [&](QDataStream& stream) {
            stream << quint32(1) << u"T"_s << u"https://t.example/"_s << icon;
        }));
        QCOMPARE(content.links.size(), 1);
        QCOMPARE(content.links.at(0)->hasDefaultIcon(), !kept);
    }

    void hostileDataGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        const auto oneLink = [](QDataStream& stream) {
            stream << quint32(1) << u"T"_s << u"https://t.example/"_s << pngOf(pattern(8));
        };
        // Every row here must give empty content: no formats, a wrong head, bodies cut short, or
        // counts and lengths far beyond the bytes that follow.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another format") << QByteArray("<a href=\"https://t.example/\">T</a>");
        QTest::newRow("wrong mark") << privateData(0x12345678, 1, 0, oneLink);
        QTest::newRow("later version") << privateData(magic, 2, 0, oneLink);
        QTest::newRow("unknown kind") << privateData(magic, 1, 7, oneLink);
        QTest::newRow("head only") << privateData(magic, 1, 0, [](QDataStream&) {});
        const QByteArray whole = privateData(magic, 1, 0, oneLink);
        // The uncut body must read back a link, so each cut case below fails only because it is
        // cut.
        QVERIFY(!contentOf(whole).isEmpty());
        // Cut anywhere after the head: inside the count, the title, the address and the icon.
        for (const qsizetype cut : {10, 12, 15, 20, 40, int(whole.size()) - 1})
            QTest::addRow("cut short at %d of %d bytes", int(cut), int(whole.size())) << whole.left(cut);
        QTest::newRow("huge link count") << privateData(magic, 1, 0, [](QDataStream& stream) {
            stream << quint32(0xffffffff) << u"T"_s << u"https://t.example/"_s << QByteArray();
        });
        // Two links are promised but one follows; the reader must reject the whole body rather
        // than return the one it read.
        QTest::newRow("link count one too many") << privateData(magic, 1, 0, [](QDataStream& stream) {
            stream << quint32(2) << u"T"_s << u"https://t.example/"_s << QByteArray();
        });
        // A kind-1 body: orbel count, then for each orbel its title, its link count and its links.
        QTest::newRow("huge orbel count") << privateData(
            magic, 1, 1, [](QDataStream& stream) { stream << quint32(0x7fffffff) << u"O"_s << quint32(0); });
        QTest::newRow("huge link count in an orbel") << privateData(magic, 1, 1, [](QDataStream& stream) {
            stream << quint32(1) << u"O"_s << quint32(0x40000000) << u"T"_s << u"u"_s << QByteArray();
        });
        // A QString's byte length of 0x7ffffffe followed by one character.
        QTest::newRow("huge title length") << privateData(magic, 1, 0, [](QDataStream& stream) {
            stream << quint32(1) << quint32(0x7ffffffe) << quint16(0x41);
        });
        // An icon byte array claiming 0x7ffffff0 bytes with only four behind it.
        QTest::newRow("huge icon length") << privateData(magic, 1, 0, [](QDataStream& stream) {
            stream << quint32(1) << u"T"_s << u"https://t.example/"_s << quint32(0x7ffffff0) << quint32(0);
        });
    }
    void hostileDataGivesNothing()
    {
        QFETCH(QByteArray, data);
        const LinkMimeData::Content content = contentOf(data);
        QVERIFY(content.links.isEmpty());
        QVERIFY(content.orbels.isEmpty());
    }

    // Text and URLs alone are not read as links; content() takes only the private format.
    void withoutTheOwnFormatThereIsNothing()
    {
        QMimeData mimeData;
        mimeData.setText(u"https://t.example/"_s);
        mimeData.setUrls({QUrl(u"https://t.example/"_s)});
        QVERIFY(LinkMimeData::content(mimeData).isEmpty());
    }

    // The whole text, trimmed, is split at blanks and line breaks; every piece must be an http or
    // https address with a host, or nothing is returned, as "an address among words" shows. The
    // scheme and host come back in lower case.
    void webAddressesOfPlainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("one, from an address bar") << u"https://www.example.org/news?id=3#top"_s
                                                  << QStringList{u"https://www.example.org/news?id=3#top"_s};
        QTest::newRow("blanks around") << u"  http://a.example/ \n"_s << QStringList{u"http://a.example/"_s};
        QTest::newRow("one a line") << u"https://a.example/\r\nhttps://b.example/x\n"_s
                                    << QStringList{u"https://a.example/"_s, u"https://b.example/x"_s};
        QTest::newRow("separated by blanks")
            << u"https://a.example/\thttp://b.example/ HTTPS://C.example/"_s
            << QStringList{u"https://a.example/"_s, u"http://b.example/"_s, u"https://c.example/"_s};
        QTest::newRow("an address among words") << u"see https://a.example/ now"_s << QStringList{};
        QTest::newRow("no scheme") << u"www.example.org"_s << QStringList{};
        QTest::newRow("another scheme") << u"ftp://files.example/"_s << QStringList{};
        QTest::newRow("a local file") << u"file:///etc/passwd"_s << QStringList{};
        QTest::newRow("no host") << u"https://"_s << QStringList{};
        QTest::newRow("empty") << u""_s << QStringList{};
        QTest::newRow("blanks only") << u" \n\t "_s << QStringList{};
    }
    void webAddressesOfPlainText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, addresses);
        QStringList found;
        // Compared as strings, so normalised case and form show in the result.
        for (const QUrl& url : LinkMimeData::webAddresses(text))
            found.append(url.toString());
        QCOMPARE(found, addresses);
    }
};

QTEST_MAIN(TestLinkMimeData)
#include "tst_LinkMimeData.moc"
