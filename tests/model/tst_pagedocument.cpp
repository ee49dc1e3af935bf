/*
 * Checks that each change to PageDocument's profile, modified flag and saved place goes through
 * its methods and is announced by edited, stateChanged or profileReplaced, counted with
 * QSignalSpy. The cases are a new document, an edit, a profile swap and the order of its signals,
 * a save into a temporary folder, a failing save, and a document holding no profile.
 */
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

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
        // A new document holds a default profile, shown by its title matching a default
        // OrbelProfile's.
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
        // The modified flag is carried by the profile's needsToBeSaved as well as by the document.
        QVERIFY(document.profile()->needsToBeSaved());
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
        other->setNeedsToBeSaved(true);
        QStringList heard;
        connect(&document, &PageDocument::profileReplaced, this, [&] {
            // By the time profileReplaced is emitted the new profile is already in place, so a
            // listener can read it from the document.
            QCOMPARE(document.profile(), other);
            heard.append(u"profile"_s);
        });
        connect(&document, &PageDocument::stateChanged, this, [&] { heard.append(u"state"_s); });
        document.setProfile(other);
        QCOMPARE(heard, (QStringList{u"profile"_s, u"state"_s}));
        // The document's modified state follows the new profile's needsToBeSaved, set to true
        // above.
        QVERIFY(document.isModified());
    }

    void aSaveGivesThePlaceAndClearsTheFlag()
    {
        QTemporaryDir base;
        PageDocument document;
        document.markModified();
        QSignalSpy state(&document, &PageDocument::stateChanged);
        // saveTo takes a base folder and a page folder name, and writes rizava.xml inside
        // Home.rizava. A successful save emits stateChanged exactly once.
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
        // The base path names a file, so the page folder cannot be made under it. The save returns
        // false without a signal, and the place and flag stay as they were.
        QVERIFY(!document.saveTo(file.fileName(), u"Home.rizava"_s));
        QCOMPARE(state.size(), 0);
        QVERIFY(!document.hasPlace());
        QVERIFY(document.isModified());
    }

    void withoutAProfileNothingIsMarked()
    {
        PageDocument document;
        document.setProfile(nullptr);
        QSignalSpy edited(&document, &PageDocument::edited);
        document.markModified();
        QVERIFY(!document.isModified());
        QVERIFY(!document.hasPlace());
        // Without a profile, saveTo returns false whatever base folder it is given.
        QVERIFY(!document.saveTo(u"/tmp"_s, u"Home.rizava"_s));
        // An edit without a profile is still reported, as the title field's is.
        QCOMPARE(edited.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPageDocument)
#include "tst_pagedocument.moc"
