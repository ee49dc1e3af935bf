#include "web/PrivateNetworks.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPrivateNetworks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardRanges_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("inPrivateNetwork");
        QTest::newRow("metadata service") << u"169.254.169.254"_s << true;
        QTest::newRow("loopback") << u"127.0.0.1"_s << true;
        QTest::newRow("loopback elsewhere in its range") << u"127.45.6.7"_s << true;
        QTest::newRow("unspecified") << u"0.0.0.0"_s << true;
        QTest::newRow("private 10") << u"10.1.2.3"_s << true;
        QTest::newRow("private 172.16") << u"172.31.255.254"_s << true;
        QTest::newRow("just outside private 172.16") << u"172.32.0.1"_s << false;
        QTest::newRow("private 192.168") << u"192.168.1.1"_s << true;
        QTest::newRow("shared") << u"100.64.0.1"_s << true;
        QTest::newRow("broadcast") << u"255.255.255.255"_s << true;
        QTest::newRow("multicast") << u"239.1.2.3"_s << true;
        QTest::newRow("public IPv4") << u"93.184.216.34"_s << false;
        QTest::newRow("IPv6 loopback") << u"::1"_s << true;
        QTest::newRow("IPv6 unspecified") << u"::"_s << true;
        QTest::newRow("IPv6 link-local") << u"fe80::1"_s << true;
        QTest::newRow("IPv6 unique local") << u"fd12:3456::1"_s << true;
        QTest::newRow("IPv6 multicast") << u"ff02::1"_s << true;
        QTest::newRow("IPv4 private written as IPv6") << u"::ffff:10.0.0.1"_s << true;
        QTest::newRow("IPv4 metadata written as IPv6") << u"::ffff:169.254.169.254"_s << true;
        QTest::newRow("IPv4 public written as IPv6") << u"::ffff:93.184.216.34"_s << false;
        QTest::newRow("public IPv6") << u"2606:2800:220:1:248:1893:25c8:1946"_s << false;
    }

    void standardRanges()
    {
        QFETCH(QString, address);
        QFETCH(bool, inPrivateNetwork);
        const QHostAddress parsed(address);
        QVERIFY(!parsed.isNull());
        QCOMPARE(PrivateNetworks::standard().contains(parsed), inPrivateNetwork);
    }

    void noRangesHoldNothing() { QVERIFY(!PrivateNetworks().contains(QHostAddress(u"127.0.0.1"_s))); }
};

QTEST_GUILESS_MAIN(TestPrivateNetworks)
#include "tst_PrivateNetworks.moc"
