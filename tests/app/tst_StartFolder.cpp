/*
 * Checks how StartFolder picks the folder the panels start in: a Rizava folder inside the
 * documents folder, made with its parents when missing, else the desktop folder, else the home
 * folder. Each data row of choose builds a temporary home, with or without a desktop folder, and
 * places a plain file so that the Rizava folder already exists or cannot be made. chooseForUser
 * takes no paths, so its test swaps HOME around that one call and puts it back.
 */
#include "app/StartFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestStartFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choose_data()
    {
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("plainFile");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QString>("expected"); // empty: home
        QTest::newRow("missing, made with its parents")
            << u"Documents"_s << QString() << true << u"Documents/Rizava"_s;
        QTest::newRow("already there")
            << u"Documents"_s << u"Documents/Rizava/page-list"_s << true << u"Documents/Rizava"_s;
        // A plain file named Rizava blocks the folder itself, and a plain Documents file blocks
        // its parent; either way the desktop is chosen.
        QTest::newRow("a plain file in the way")
            << u"Documents"_s << u"Documents/Rizava"_s << true << u"Schreibtisch"_s;
        QTest::newRow("a plain file on the way")
            << u"Documents"_s << u"Documents"_s << true << u"Schreibtisch"_s;
        QTest::newRow("no desktop folder either")
            << u"Documents"_s << u"Documents/Rizava"_s << false << QString();
        QTest::newRow("no documents folder known") << QString() << QString() << true << u"Schreibtisch"_s;
    }

    void choose()
    {
        QFETCH(QString, documents);
        QFETCH(QString, plainFile);
        QFETCH(bool, desktop);
        QFETCH(QString, expected);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QDir root(home.path());
        if (desktop)
            QVERIFY(root.mkdir(u"Schreibtisch"_s));
        if (!plainFile.isEmpty()) {
            // Makes the file's parents first; for a top-level name such as Documents the parent is
            // the home itself, which already exists.
            QVERIFY(root.mkpath(QFileInfo(plainFile).path()));
            QFile file(root.filePath(plainFile));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A null documents column stays null, standing for no known documents folder, instead of
        // becoming a path under the temporary home.
        const QString chosen = StartFolder::choose(documents.isNull() ? QString() : root.filePath(documents),
                                                   root.filePath(u"Schreibtisch"_s), home.path() + u"/"_s);
        // The home goes in with a trailing slash and must come back cleaned: given /tmp/x/ the
        // call returns /tmp/x.
        const QString wanted = expected.isEmpty() ? QDir::cleanPath(home.path()) : root.filePath(expected);
        QCOMPARE(chosen, wanted);
        QVERIFY(QFileInfo(chosen).isDir());
    }

    void unwritablePlaceFallsBack()
    {
        QTemporaryDir home;
        QDir root(home.path());
        QVERIFY(root.mkdir(u"locked"_s));
        QVERIFY(root.mkdir(u"Desktop"_s));
        // The owner may read and enter the folder but not write in it, so making locked/Rizava
        // fails for an ordinary user.
        QFile::setPermissions(root.filePath(u"locked"_s), QFile::ReadOwner | QFile::ExeOwner);
        // Root may write anywhere: only where the folder really cannot be made is the fallback seen.
        const QString chosen =
            StartFolder::choose(root.filePath(u"locked"_s), root.filePath(u"Desktop"_s), home.path());
        if (QFileInfo(root.filePath(u"locked/Rizava"_s)).isDir())
            QCOMPARE(chosen, root.filePath(u"locked/Rizava"_s));
        else
            QCOMPARE(chosen, root.filePath(u"Desktop"_s));
    }

    // The user's own folders as the desktop names them, in the user's language: never a hard-coded
    // "~/Desktop" or "~/Documents".
    void theUsersFoldersByTheirLocalNames_data()
    {
        QTest::addColumn<bool>("documentsUsable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("documents") << true << u"Dokumente/Rizava"_s;
        QTest::newRow("desktop when documents cannot hold the folder") << false << u"Schreibtisch"_s;
    }
    void theUsersFoldersByTheirLocalNames()
    {
        QFETCH(bool, documentsUsable);
        QFETCH(QString, expected);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QDir root(home.path());
        QVERIFY(root.mkpath(u".config"_s));
        QVERIFY(root.mkdir(u"Schreibtisch"_s));
        // Both an English-named and a locally named desktop folder exist, so only reading
        // user-dirs.dirs gives Schreibtisch in the second row.
        QVERIFY(root.mkdir(u"Desktop"_s));
        QFile dirs(root.filePath(u".config/user-dirs.dirs"_s));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        dirs.close();
        if (!documentsUsable) {
            // A plain file named Dokumente keeps Dokumente/Rizava from being made.
            QFile inTheWay(root.filePath(u"Dokumente"_s));
            QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        }
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        // With XDG_CONFIG_HOME unset, the config folder is .config under the new HOME, where
        // user-dirs.dirs was written.
        qunsetenv("XDG_CONFIG_HOME");
        const QString chosen = StartFolder::chooseForUser();
        // Restored right after the call so later tests see the real environment; XDG_CONFIG_HOME
        // is set again only if it had a value.
        qputenv("HOME", oldHome);
        if (!oldConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", oldConfig);
        QCOMPARE(chosen, root.filePath(expected));
        QVERIFY(QFileInfo(chosen).isDir());
    }
};

QTEST_GUILESS_MAIN(TestStartFolder)
#include "tst_StartFolder.moc"
