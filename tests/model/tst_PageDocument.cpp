#include "PageFolderFixture.h"
#include "model/Link.h"
#include "model/Orbel.h"
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One orbel per list of icon file names, a link for each name (a null name: a link without one).
std::shared_ptr<OrbelProfile> profileWithNames(const QList<QStringList>& orbels)
{
    auto profile = std::make_shared<OrbelProfile>();
    for (const QStringList& names : orbels) {
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(u"Orbel"_s);
        for (const QString& name : names) {
            auto link = std::make_shared<Link>();
            link->setTitle(u"Link"_s);
            link->setIconFilename(name);
            orbel->links()->append(link);
        }
        profile->orbels()->append(orbel);
    }
    return profile;
}

} // namespace

// Every change of the page goes through the document and is announced: what shows the page follows the
// signals alone.
class TestPageDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithAFreshUnsavedNothing()
    {
        PageDocument document;
        QVERIFY(document.profile());
        QCOMPARE(document.profile()->title(), OrbelProfile().title());
        QVERIFY(!document.isModified());
        QVERIFY(!document.hasPlace());
        QCOMPARE(document.nextIconNumber(), 1);
    }

    void anEditMarksThePageAndSaysSo()
    {
        PageDocument document;
        QSignalSpy edited(&document, &PageDocument::edited);
        QSignalSpy state(&document, &PageDocument::stateChanged);
        document.markModified();
        QVERIFY(document.isModified());
        QVERIFY(document.profile()->isModified());
        QCOMPARE(edited.size(), 1);
        QCOMPARE(state.size(), 1);

        // Setting the flag back is a change of state, not an edit.
        document.setModified(false);
        QVERIFY(!document.isModified());
        QCOMPARE(edited.size(), 1);
        QCOMPARE(state.size(), 2);
    }

    void replacingTheProfileIsAnnouncedBeforeTheState()
    {
        PageDocument document;
        auto other = std::make_shared<OrbelProfile>();
        other->setModified(true);
        QStringList heard;
        connect(&document, &PageDocument::profileReplaced, this, [&] {
            QCOMPARE(document.profile(), other);
            heard.append(u"profile"_s);
        });
        connect(&document, &PageDocument::stateChanged, this, [&] { heard.append(u"state"_s); });
        document.setProfile(other);
        QCOMPARE(heard, (QStringList{u"profile"_s, u"state"_s}));
        QVERIFY(document.isModified());
    }

    void aSaveGivesThePlaceAndClearsTheFlag()
    {
        QTemporaryDir base;
        PageDocument document;
        document.markModified();
        QSignalSpy state(&document, &PageDocument::stateChanged);
        QVERIFY(document.saveTo(base.path(), u"Home.rizava"_s));
        QCOMPARE(state.size(), 1);
        QVERIFY(document.hasPlace());
        QVERIFY(!document.isModified());
        QVERIFY(QFile::exists(base.filePath(u"Home.rizava/rizava.xml"_s)));
    }

    void aFailedSaveChangesNothing()
    {
        QTemporaryDir base;
        // The base "folder" is a file: nothing can be saved in it.
        QFile file(base.filePath(u"not-a-folder"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        PageDocument document;
        document.markModified();
        QSignalSpy state(&document, &PageDocument::stateChanged);
        QVERIFY(!document.saveTo(file.fileName(), u"Home.rizava"_s));
        QCOMPARE(state.size(), 0);
        QVERIFY(!document.hasPlace());
        QVERIFY(document.isModified());
    }

    void aReplacedIconKeepsOrGetsItsFileName_data()
    {
        QTest::addColumn<QList<QStringList>>("orbels");
        QTest::addColumn<QString>("expected");

        const QString def = u"default.png"_s;
        QTest::newRow("a name of its own is kept")
            << QList<QStringList>{{u"icon_4.png"_s, u"icon_5.png"_s}} << u"icon_4.png"_s;
        // "default.png" holds the default picture, never a picture of a link's own.
        QTest::newRow("default.png alone") << QList<QStringList>{{def, u"icon_5.png"_s}} << u"icon_1.png"_s;
        QTest::newRow("default.png shared") << QList<QStringList>{{def, def}} << u"icon_1.png"_s;
        QTest::newRow("shared with another orbel's link")
            << QList<QStringList>{{u"icon_1.png"_s}, {u"icon_1.png"_s}} << u"icon_2.png"_s;
        QTest::newRow("no name") << QList<QStringList>{{QString(), def}} << u"icon_1.png"_s;
    }

    // The first link of the first orbel gets a new icon.
    void aReplacedIconKeepsOrGetsItsFileName()
    {
        QFETCH(QList<QStringList>, orbels);
        QFETCH(QString, expected);
        PageDocument document;
        document.setProfile(profileWithNames(orbels));
        Link& link = *document.profile()->orbels()->at(0)->links()->at(0);
        const QImage icon = PageFolderFixture::solidImage(80, qRgb(255, 0, 0));
        QSignalSpy edited(&document, &PageDocument::edited);
        document.replaceLinkIcon(link, icon);
        QCOMPARE(link.icon().cacheKey(), icon.cacheKey());
        QCOMPARE(link.iconFilename(), expected);
        QCOMPARE(edited.size(), 0);
    }

    // Links saved without an icon of their own all read back as "default.png": the one given an icon
    // keeps it through a save and an open, and the others keep theirs.
    void aNewIconOfLinksSharingANameSurvivesTheSave()
    {
        QTemporaryDir base;
        PageDocument document;
        document.setProfile(profileWithNames({{u"default.png"_s, u"default.png"_s, u"default.png"_s}}));
        const auto links = document.profile()->orbels()->at(0)->links();
        document.replaceLinkIcon(*links->at(1), PageFolderFixture::solidImage(80, qRgb(255, 0, 0)));
        QVERIFY(document.saveTo(base.path(), u"Home.rizava"_s));

        const auto reopened = OrbelProfile::fromPageFolder(base.path(), u"Home.rizava"_s);
        QVERIFY(reopened);
        const auto read = reopened->orbels()->at(0)->links();
        QCOMPARE(read->size(), 3);
        QCOMPARE(read->at(1)->icon().pixelColor(40, 40), QColor(Qt::red));
        for (int n : {0, 2})
            QCOMPARE(read->at(n)->icon().convertToFormat(QImage::Format_ARGB32),
                     Link::defaultIcon().convertToFormat(QImage::Format_ARGB32));
    }

    void withoutAProfileNothingIsMarked()
    {
        PageDocument document;
        document.setProfile(nullptr);
        QSignalSpy edited(&document, &PageDocument::edited);
        document.markModified();
        QVERIFY(!document.isModified());
        QVERIFY(!document.hasPlace());
        QVERIFY(!document.saveTo(u"/tmp"_s, u"Home.rizava"_s));
        // An edit without a profile is still reported, as the title field's is.
        QCOMPARE(edited.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPageDocument)
#include "tst_PageDocument.moc"
