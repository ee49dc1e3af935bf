/*
 * Checks WebColor both ways: fromValue turns "#rrggbb" text into a QColor and toValue turns a
 * QColor back into that text. Table-driven slots feed fromValue exact values and values it must
 * refuse. A loop round-trips every byte in every pair position, and a second table checks how
 * toValue truncates and which colour specs it accepts. Components are compared with componentIs
 * because QColor rounds each one to 16 bits.
 */
#include "web/WebColor.h"

#include <QColor>
#include <QTest>

// QColor keeps each component in 16 bits: a component is right when it is within half of that step.
static bool componentIs(float actual, float expected)
{
    return qAbs(actual - expected) <= 0.5f / 65535.0f;
}

class TestWebColor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWebValues_data();
    void readsWebValues();
    void refusesNonWebValues_data();
    void refusesNonWebValues();
    void everyByteSurvivesReadingAndWriting();
    void writesColours_data();
    void writesColours();
    void invalidColourHasNoValue();
};

void TestWebColor::readsWebValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<float>("red");
    QTest::addColumn<float>("green");
    QTest::addColumn<float>("blue");

    // Each pair is read as its value over 256, not 255: 0x36 is 54, and 54/256 gives 0.2109375.
    QTest::newRow("border colour") << QStringLiteral("#3616b6") << 0.2109375f << 0.0859375f << 0.7109375f;
    QTest::newRow("upper-case digits") << QStringLiteral("#3616B6") << 0.2109375f << 0.0859375f << 0.7109375f;
    // So ff is 255/256, which is 0.99609375, and no pair reaches 1.0.
    QTest::newRow("white stays below 1.0")
        << QStringLiteral("#ffffff") << 0.99609375f << 0.99609375f << 0.99609375f;
    QTest::newRow("black") << QStringLiteral("#000000") << 0.0f << 0.0f << 0.0f;
    // 128/256 is exactly 0.5, but QColor stores it rounded to a 16-bit step, half a step above and
    // right at componentIs's edge. The expected value is nudged up to stay inside the tolerance.
    QTest::newRow("half") << QStringLiteral("#808080") << 0.5000001f << 0.5000001f << 0.5000001f;
    // sscanf ends a pair early at a character that is no hexadecimal digit and still counts it as read.
    QTest::newRow("pair ended early")
        << QStringLiteral("#12345g") << 0x12 / 256.0f << 0x34 / 256.0f << 0x05 / 256.0f;
}

void TestWebColor::readsWebValues()
{
    QFETCH(QString, value);
    QFETCH(float, red);
    QFETCH(float, green);
    QFETCH(float, blue);

    const QColor color = WebColor::fromValue(value);

    QVERIFY(color.isValid());
    QVERIFY2(componentIs(color.redF(), red), qPrintable(QString::number(color.redF(), 'g', 9)));
    QVERIFY2(componentIs(color.greenF(), green), qPrintable(QString::number(color.greenF(), 'g', 9)));
    QVERIFY2(componentIs(color.blueF(), blue), qPrintable(QString::number(color.blueF(), 'g', 9)));
    QCOMPARE(color.alphaF(), 1.0f);
}

void TestWebColor::refusesNonWebValues_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("none") << QString();
    QTest::newRow("empty") << QStringLiteral("");
    QTest::newRow("no hash, six characters") << QStringLiteral("3616b6");
    // Length matters: eight characters are refused even though the first seven are a valid value.
    QTest::newRow("trailing blank, eight characters") << QStringLiteral("#3616b6 ");
    QTest::newRow("no hash, seven characters") << QStringLiteral("x3616b6");
    QTest::newRow("second pair not hexadecimal") << QStringLiteral("#12g456");
    // Latin-1 would turn the last character into a byte that merely ends the third pair early.
    QTest::newRow("no ASCII form") << QStringLiteral("#3616b\u00e9");
    // The length of 7 keeps the NUL and the characters after it inside the QString, so this text
    // would be cut short if it were handled as a C string.
    QTest::newRow("NUL ends the text") << QString::fromUtf16(u"#36\u000016b6", 7);
    QTest::newRow("signed pairs") << QStringLiteral("#-1-1-1");
}

void TestWebColor::refusesNonWebValues()
{
    QFETCH(QString, value);

    QVERIFY(!WebColor::fromValue(value).isValid());
}

void TestWebColor::everyByteSurvivesReadingAndWriting()
{
    for (int byte = 0; byte < 256; ++byte) {
        // Red runs from 0 to 255, green from 255 down to 0, and blue is the byte XOR 0x5a, a
        // one-to-one map of 0..255. So every byte value appears in every pair position across the
        // loop.
        const QString value = QString::asprintf("#%02x%02x%02x", byte, 255 - byte, byte ^ 0x5a);
        const QColor color = WebColor::fromValue(value);
        QCOMPARE(WebColor::toValue(color), value);
        // Upper-case digits must read to the same colour, because the written value is compared
        // with the lower-case text.
        const QColor upper = WebColor::fromValue(value.toUpper());
        QCOMPARE(WebColor::toValue(upper), value);
    }
}

void TestWebColor::writesColours_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("value");

    // Truncated, not rounded: 0.499 * 255.99998 is 127.7 and gives 7f.
    QTest::newRow("truncates") << QColor::fromRgbF(1.0f, 0.499f, 0.0f) << QStringLiteral("#ff7f00");
    // 0.2 * 255.99998 is about 51.2, which truncates to 51, or 0x33.
    QTest::newRow("one fifth") << QColor::fromRgbF(0.2f, 0.2f, 0.2f) << QStringLiteral("#333333");
    // QColor cannot tell 0.5 from the colour "#80" reads as; the value it was read from wins.
    QTest::newRow("half") << QColor::fromRgbF(0.5f, 0.5f, 0.5f) << QStringLiteral("#808080");
    QTest::newRow("alpha left out") << QColor::fromRgbF(0.2f, 0.0f, 1.0f, 0.5f) << QStringLiteral("#3300ff");
    // Colours given in CMYK or HSL are written from their RGB form.
    QTest::newRow("black from CMYK") << QColor::fromCmykF(0.0f, 0.0f, 0.0f, 1.0f)
                                     << QStringLiteral("#000000");
    QTest::newRow("white from HSL") << QColor::fromHslF(0.0f, 0.0f, 1.0f) << QStringLiteral("#ffffff");
    QTest::newRow("8-bit colour") << QColor(0x36, 0x16, 0xb6) << QStringLiteral("#3616b6");
}

void TestWebColor::writesColours()
{
    QFETCH(QColor, color);
    QFETCH(QString, value);

    QCOMPARE(WebColor::toValue(color), value);
}

void TestWebColor::invalidColourHasNoValue()
{
    // An invalid colour gives a null string, not merely an empty one.
    QVERIFY(WebColor::toValue(QColor()).isNull());
}

QTEST_GUILESS_MAIN(TestWebColor)
#include "tst_WebColor.moc"
