/*
 * Checks that PageScript::forProfile turns an OrbelProfile into a script made of the fixed head,
 * the profile as JSON, and the fixed tail. For each data row the test builds a profile of two
 * orbels with three links each, and builds the JSON it expects from the profile's own getters.
 * scriptData strips head and tail and parses the rest, so any change to the script's shape shows
 * up as an empty object. The script must also contain nothing but ASCII bytes. A fresh profile
 * must give the default title and an empty orbel array.
 */
#include "model/OrbelProfile.h"
#include "model/PageScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <algorithm>

class TestPageScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void carriesTheProfile_data();
    void carriesTheProfile();
    void emptyProfile();
};

namespace {

// scriptData accepts only this exact prefix, so a change in the generated assignment's name or
// spacing makes every comparison see an empty object.
const QByteArray head = "window.rizavaProfile = ";
const QByteArray tail = ";\n";

// The JSON between the assignment and its end, or an empty object when the script has another shape.
QJsonObject scriptData(const QByteArray& script)
{
    // Both ends are checked before slicing, and the slice drops both fixed parts; for example,
    // "window.rizavaProfile = {};\n" leaves "{}".
    if (!script.startsWith(head) || !script.endsWith(tail))
        return {};
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(script.mid(head.size(), script.size() - head.size() - tail.size()), &error);
    // A parse error or a top-level array gives an empty object rather than partial data, so the
    // comparison fails instead of passing on a fragment.
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject{};
}

bool asciiOnly(const QByteArray& bytes)
{
    // The cast matters because char may be signed, and then bytes of 0x80 and above would be
    // negative and would pass a plain < 0x80 test.
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

} // namespace

void TestPageScript::carriesTheProfile_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("News");
    QTest::newRow("non-ASCII") << QStringLiteral("Café 🚀 Ünïcode");
    // U+2028 and U+2029 are allowed raw in JSON but fall outside ASCII, so the script has to carry
    // them escaped and still round-trip.
    QTest::newRow("line and paragraph separators") << QStringLiteral("one\u2028two\u2029three");
    QTest::newRow("quotes, backslash, markup") << QStringLiteral("\"it's\" \\ </script><!-- & -->");
    QTest::newRow("control characters") << QStringLiteral("tab\there\nnew line\x01");
    QTest::newRow("empty") << QStringLiteral("");
}

// Title, orbels and links in their order, each field exactly as the application holds it, in a script
// of plain ASCII.
void TestPageScript::carriesTheProfile()
{
    QFETCH(QString, text);
    OrbelProfile profile;
    // With the row "News" the title becomes "News page", the orbels "News1" and "News2", and the
    // links "News 1.1" to "News 2.3".
    profile.setTitle(text + QStringLiteral(" page"));
    QJsonArray expectedOrbels;
    for (int orbelIndex = 1; orbelIndex <= 2; ++orbelIndex) {
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(text + QString::number(orbelIndex));
        QJsonArray expectedLinks;
        for (int linkIndex = 1; linkIndex <= 3; ++linkIndex) {
            auto link = std::make_shared<Link>();
            const QString suffix = QStringLiteral(" %1.%2").arg(orbelIndex).arg(linkIndex);
            link->setTitle(text + suffix);
            link->setUrl(QStringLiteral("https://example.org/") + text + suffix);
            link->setIconFilename(text + suffix + QStringLiteral(".png"));
            orbel->links()->append(link);
            expectedLinks.append(QJsonObject{{QStringLiteral("title"), link->title()},
                                             {QStringLiteral("url"), link->url()},
                                             {QStringLiteral("iconFilename"), link->iconFilename()}});
        }
        profile.orbels()->append(orbel);
        expectedOrbels.append(
            QJsonObject{{QStringLiteral("title"), orbel->title()}, {QStringLiteral("links"), expectedLinks}});
    }

    const QByteArray script = PageScript::forProfile(profile);
    // On failure the whole script is printed, so an unescaped byte can be found in it.
    QVERIFY2(asciiOnly(script), script.constData());
    const QJsonObject expected{{QStringLiteral("title"), profile.title()},
                               {QStringLiteral("orbels"), expectedOrbels}};
    // QJsonObject keeps its keys sorted, so both compact texts ignore the key order in the script,
    // while the order of orbels and links must still match.
    QCOMPARE(QJsonDocument(scriptData(script)).toJson(QJsonDocument::Compact),
             QJsonDocument(expected).toJson(QJsonDocument::Compact));
}

void TestPageScript::emptyProfile()
{
    OrbelProfile profile;
    const QJsonObject data = scriptData(PageScript::forProfile(profile));
    QCOMPARE(data.value(QStringLiteral("title")).toString(), QStringLiteral("My Favorite Websites"));
    // An absent "orbels" key would give an undefined value, which differs from an empty array, so
    // the key must be present and empty.
    QCOMPARE(data.value(QStringLiteral("orbels")), QJsonValue(QJsonArray{}));
}

QTEST_GUILESS_MAIN(TestPageScript)
#include "tst_PageScript.moc"
