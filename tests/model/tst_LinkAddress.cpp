#include "TypedAddresses.h"
#include "model/LinkAddress.h"

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The address as a browser writes it out: a host alone gets the path "/".
QByteArray normalized(const QString& address)
{
    QUrl url(address);
    if (url.path().isEmpty())
        url.setPath(u"/"_s);
    return url.toEncoded();
}

} // namespace

class TestLinkAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows the saved page is checked with in real browsers: where the page opens an address, the
    // address given back is that one; where it opens none, the address stays as it was typed.
    void opensWhereThePageOpens_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opens");
        for (const TypedAddresses::Case& typed : TypedAddresses::cases())
            QTest::newRow(typed.name) << typed.address << typed.opens;
    }
    void opensWhereThePageOpens()
    {
        QFETCH(QString, address);
        QFETCH(QString, opens);
        const QString opened = LinkAddress::asOpened(address);
        if (opens.isEmpty())
            QCOMPARE(opened, address);
        else
            QCOMPARE(normalized(opened), normalized(opens));
    }

    // The page shows an address it does not open as plain text; the link table marks the same ones.
    void opens_data() { opensWhereThePageOpens_data(); }
    void opens()
    {
        QFETCH(QString, address);
        QFETCH(QString, opens);
        QCOMPARE(LinkAddress::opens(address), !opens.isEmpty());
    }

    void opensOtherKinds_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("words") << u"my bank"_s << false;
        QTest::newRow("empty") << QString(u""_s) << false;
        QTest::newRow("mail address with its scheme") << u"mailto:me@example.org"_s << true;
        QTest::newRow("file") << u"file:///home/me/notes.txt"_s << true;
        QTest::newRow("ftp") << u"ftp://files.example/"_s << true;
        QTest::newRow("scheme in capitals") << u"HTTP://example.org/"_s << true;
        QTest::newRow("other scheme") << u"gopher://example.org/"_s << false;
    }
    void opensOtherKinds()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QCOMPARE(LinkAddress::opens(address), opens);
    }

    // What is written for an address: the typed text itself behind the scheme, without what a browser
    // drops, and nothing else changed.
    void asOpened_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");
        QTest::newRow("host name") << u"www.example.org"_s << u"https://www.example.org"_s;
        QTest::newRow("capitals and path kept")
            << u"Shop.Example.COM/Cart"_s << u"https://Shop.Example.COM/Cart"_s;
        QTest::newRow("trailing dot of a host name") << u"example.org./a"_s << u"https://example.org./a"_s;
        QTest::newRow("blanks around, a tab within")
            << u" \t news.example/to\tday \n"_s << u"https://news.example/today"_s;
        QTest::newRow("localhost") << u"localhost"_s << u"http://localhost"_s;
        QTest::newRow("IPv4 address with port") << u"127.0.0.1:8080"_s << u"http://127.0.0.1:8080"_s;
        QTest::newRow("empty") << QString(u""_s) << QString(u""_s);
        QTest::newRow("scheme already") << u"ftp://files.example/"_s << u"ftp://files.example/"_s;
        QTest::newRow("words") << u"my bank"_s << u"my bank"_s;
        QTest::newRow("host then a space") << u"example.org is mine"_s << u"example.org is mine"_s;
        QTest::newRow("bracketed address that is none") << u"[1::2::3]"_s << u"[1::2::3]"_s;
    }
    void asOpened()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        QCOMPARE(LinkAddress::asOpened(address), opened);
    }
};

QTEST_GUILESS_MAIN(TestLinkAddress)
#include "tst_LinkAddress.moc"
