/*
 * Randomized round-trip test: a seeded generator builds profiles with random titles, URLs, icon
 * file names and solid-colour icons. Each profile is saved as Page.rizava in a temporary folder,
 * opened again, and compared with what was saved, field by field. The seed is drawn fresh on each
 * run and attached to failure messages, so a failing run can be repeated.
 */
#include "model/OrbelProfile.h"
#include "model/Scanner.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Pieces that stress the file format: the escaped characters, the readers' markers, entity text and its
// look-alikes, and whitespace inside a value.
const QStringList tricky{
    u"&quot;"_s,  u"&lt;"_s,       u"&gt;"_s,     u"&#61;"_s,  u"amp;"_s,  u"#61;"_s,  u"lt;"_s,
    u"\""_s,      u"<"_s,          u">"_s,        u"&"_s,      u"&amp;"_s, u"&quot"_s, u"iconFilename="_s,
    u"TITLE="_s,  u"&#61"_s,       u"title=\""_s, u"URL=\""_s, u"url="_s,  u"<Link"_s, u"/>"_s,
    u"</Orbel"_s, u"</Profile>"_s, u"<Orbel"_s,   u" "_s,      u"\n"_s,    u"\t"_s,    u"\u2028"_s,
    u"\u00A0"_s,  u"\0"_s,         u"\\"_s,       u"/"_s};

class ProfileGenerator
{
public:
    // Every random choice comes from this one generator, so the same seed yields the same sequence
    // of profiles.
    explicit ProfileGenerator(quint32 seed) : m_random(seed) {}

    // Any Unicode, the tricky pieces often, never starting with whitespace (the reader drops leading
    // whitespace by design), sometimes empty or blank.
    QString value(int maxLength)
    {
        for (;;) {
            QString text;
            // The length runs from 0 to maxLength inclusive, but it counts pieces rather than
            // characters, so tricky pieces can make the text longer than maxLength.
            const int length = m_random.bounded(maxLength + 1);
            for (int i = 0; i < length; ++i)
                text +=
                    m_random.bounded(3) == 0 ? tricky.at(m_random.bounded(int(tricky.size()))) : character();
            // Text whose first character the scanner skips is discarded and drawn again.
            if ((text.isEmpty() || !Scanner::isSkipped(text.at(0))))
                return text;
        }
    }

    QImage icon()
    {
        // Icons are 80 to 180 pixels square and filled with one random colour.
        const int size = 80 + m_random.bounded(101);
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(qRgb(m_random.bounded(256), m_random.bounded(256), m_random.bounded(256)));
        return image;
    }

    std::shared_ptr<OrbelProfile> profile()
    {
        auto profile = std::make_shared<OrbelProfile>();
        profile->setTitle(value(30));
        const int orbels = m_random.bounded(4);
        int iconNumber = 0;
        for (int o = 0; o < orbels; ++o) {
            auto orbel = std::make_shared<Orbel>();
            orbel->setTitle(value(20));
            const int links = m_random.bounded(5);
            for (int l = 0; l < links; ++l) {
                auto link = std::make_shared<Link>();
                link->setTitle(value(20));
                link->setUrl(value(40));
                if (m_random.bounded(2) == 0) {
                    // The counter is shared across orbels, so numbered icon names are unique
                    // within one profile.
                    link->setIconFilename(u"icon_%1.png"_s.arg(++iconNumber));
                    link->setIcon(icon());
                } else {
                    // These links get a random icon file name and no image.
                    link->setIconFilename(value(30));
                }
                orbel->links()->append(link);
            }
            profile->orbels()->append(orbel);
        }
        return profile;
    }

private:
    QString character()
    {
        for (;;) {
            // One draw in four spans the whole Unicode code space; the rest stay below 0x3000.
            const char32_t code = m_random.bounded(m_random.bounded(4) == 0 ? 0x110000u : 0x3000u);
            // Surrogate code points are drawn again, since they are not characters on their own.
            if (code < 0xD800 || code > 0xDFFF)
                return QString::fromUcs4(&code, 1);
        }
    }

    QRandomGenerator m_random;
};

QString orFallback(const QString& value, const QString& fallback)
{
    // Empty saved values are expected to come back as the reader's defaults, so the comparison
    // takes the fallback when the saved value is empty.
    return value.isEmpty() ? fallback : value;
}

QImage comparable(const QImage& image)
{
    // Both images are brought to one format before comparison, so a different stored format alone
    // does not fail the match.
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomProfilesSurviveSaveAndOpen();
};

void TestRoundTrip::randomProfilesSurviveSaveAndOpen()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    const QByteArray context = "seed " + QByteArray::number(seed);
    ProfileGenerator generator(seed);
    QTemporaryDir base;
    QVERIFY(base.isValid());

    for (int round = 0; round < 150; ++round) {
        const auto saved = generator.profile();
        QVERIFY2(saved->saveToBaseFolder(base.path(), u"Page.rizava"_s), context.constData());
        const auto opened = OrbelProfile::fromPageFolder(base.path(), u"Page.rizava"_s);
        QVERIFY2(opened, context.constData());

        QCOMPARE(opened->title(), orFallback(saved->title(), u"My Favorite Websites"_s));
        QCOMPARE(opened->orbels()->size(), saved->orbels()->size());
        for (qsizetype o = 0; o < saved->orbels()->size(); ++o) {
            const Orbel& want = *saved->orbels()->at(o);
            const Orbel& got = *opened->orbels()->at(o);
            QCOMPARE(got.title(), orFallback(want.title(), u"orbelName"_s));
            QCOMPARE(got.links()->size(), want.links()->size());
            for (qsizetype l = 0; l < want.links()->size(); ++l) {
                const Link& wantLink = *want.links()->at(l);
                const Link& gotLink = *got.links()->at(l);
                QCOMPARE(gotLink.title(), orFallback(wantLink.title(), u"linkName"_s));
                QCOMPARE(gotLink.url(), orFallback(wantLink.url(), Link::placeholderUrl));
                QCOMPARE(gotLink.iconFilename(), orFallback(wantLink.iconFilename(), u"default.png"_s));
                // Icons are compared only for links whose saved icon is not the default one.
                if (!wantLink.hasDefaultIcon())
                    QCOMPARE(comparable(gotLink.icon()), comparable(wantLink.icon()));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestRoundTrip)
#include "tst_RoundTrip.moc"
