#include "AppSession.h"
#include "desktop/Sound.h"
#include "model/OrbelProfile.h"
#include "views/IconControlButton.h"

#include <QClipboard>
#include <QDirIterator>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Every file under folder, by its path relative to it.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// What the program put on the clipboard last, read the way another program reads it.
QString clipboardText()
{
    QTest::qWait(200);
    return QGuiApplication::clipboard()->text();
}

void writePage(const QString& base, const QString& name)
{
    OrbelProfile page;
    page.setTitle(u"Saved Earlier"_s);
    auto orbel = std::make_shared<Orbel>();
    orbel->setTitle(u"News"_s);
    // Enough links that the review before saving has nothing to say.
    for (int n = 1; n <= 5; ++n) {
        auto link = std::make_shared<Link>();
        link->setTitle(u"Example %1"_s.arg(n));
        link->setUrl(u"https://example.org/%1"_s.arg(n));
        link->setIconFilename(u"icon_%1.png"_s.arg(n));
        orbel->links()->append(link);
    }
    page.orbels()->append(orbel);
    QVERIFY(page.reasonWhyNotToSave().isNull());
    QVERIFY(page.saveToBaseFolder(base, name));
}

} // namespace

// A new user's first minutes with the real program, keys pressed and titles read as a person would: the
// window's title tells the page and its unsaved state, edits that change nothing mark nothing, New says
// what it does and leaves the title field truthful, the open panel says it opens pages, the panels start
// in the user's documents folder, and the program leaves no stray files behind.
class TestUserSessionX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFirstSession()
    {
        QTemporaryDir home;
        QTemporaryDir temporary;
        QTemporaryDir working;
        QTemporaryDir pages;
        QVERIFY(home.isValid() && temporary.isValid() && working.isValid() && pages.isValid());
        // The desktop's own names for the user's folders, in the user's language.
        QVERIFY(QDir(home.path()).mkpath(u".config"_s));
        QVERIFY(QDir(home.path()).mkpath(u"Schreibtisch"_s));
        QFile dirs(home.filePath(u".config/user-dirs.dirs"_s));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        dirs.close();
        writePage(pages.path(), u"Good.rizava"_s);

        QProcessEnvironment extra;
        extra.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u".config"_s));
        extra.insert(u"TMPDIR"_s, temporary.path());
        // Sound players that note what they were asked to play, and whether that file was there: under every
        // name the program tries, since a machine may have any of the real ones further along the path.
        QTemporaryDir players;
        QVERIFY(players.isValid());
        const QString played = players.filePath(u"played.log"_s);
        for (const QString& name : Sound::playersInOrder) {
            QFile player(players.filePath(name));
            QVERIFY(player.open(QIODevice::WriteOnly));
            player.write(
                "#!/bin/sh\nif [ -f \"$1\" ]; then echo \"played $1\"; else echo \"missing $1\"; fi >> \"" +
                QFile::encodeName(played) + "\"\n");
            player.close();
            QVERIFY(player.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        extra.insert(u"PATH"_s, players.path() + u":"_s + qEnvironmentVariable("PATH"));
        Session session(home.path(), extra, working.path());
        QVERIFY(session.start());
        MainWindow& layout = session.layout().window;

        // The panels' start folder, made where the user finds it again.
        QTRY_VERIFY(QFileInfo(home.filePath(u"Dokumente/Rizava"_s)).isDir());
        QCOMPARE(session.windowName(), u"Rizava"_s);

        // The page title pasted over itself is no change.
        session.click(session.layout().centreOf(layout.titleEdit()));
        session.key(u"ctrl+a"_s);
        session.key(u"ctrl+c"_s);
        session.key(u"ctrl+v"_s);
        QCOMPARE(session.windowName(), u"Rizava"_s);
        session.key(u"End"_s);
        session.type(u"x"_s);
        QTRY_COMPARE(session.windowName(), u"Rizava*"_s);
        // A letter taken back leaves the page as it was.
        session.key(u"BackSpace"_s);
        QTRY_COMPARE(session.windowName(), u"Rizava"_s);
        session.type(u"x"_s);
        QTRY_COMPARE(session.windowName(), u"Rizava*"_s);

        // New asks first (its words are the controller's tests'), then shows the fresh page's title.
        session.key(u"ctrl+n"_s);
        QVERIFY(session.waitForWindows(2));
        session.activateDialog();
        // Enter would save (the safe choice); the button after Save discards.
        session.key(u"Tab Return"_s);
        QVERIFY(session.waitForWindows(1));
        QTRY_COMPARE(session.windowName(), u"Rizava"_s);
        QGuiApplication::clipboard()->setText(u"nothing copied"_s);
        session.click(session.layout().centreOf(layout.titleEdit()));
        session.key(u"ctrl+a"_s);
        session.key(u"ctrl+c"_s);
        QCOMPARE(clipboardText(), u"My Favorite Websites"_s);

        // The open panel says what it opens; the page opened gives the window its name.
        session.key(u"ctrl+o"_s);
        QVERIFY(session.waitForWindows(2));
        QCOMPARE(session.activateDialog(), u"Open Page"_s);
        session.key(u"ctrl+a"_s);
        session.type(pages.filePath(u"Good.rizava"_s));
        session.key(u"Return"_s);
        QVERIFY(session.waitForWindows(1));
        QTRY_COMPARE(session.windowName(), u"Good \u2014 Rizava"_s);

        // The grabber's pop sound plays from a file among the temporary files, not in the folder the
        // program was started in.
        session.click(session.layout().cell(layout.linkTable(), 0, 0));
        session.click(session.layout().centreOf(layout.currentLinkIconButton()));
        QTest::qWait(1000);
        session.key(u"space"_s);
        QTRY_VERIFY(QFileInfo::exists(played));
        QFile log(played);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString playedLine = QString::fromLocal8Bit(log.readAll()).trimmed();
        QVERIFY2(playedLine.startsWith(u"played "_s + temporary.path() + u"/rizava-sound-"_s),
                 qPrintable(playedLine));
        QCOMPARE(filesUnder(working.path()), QStringList());
        session.key(u"Escape"_s);
        QTest::qWait(1000);

        session.click(session.layout().centreOf(layout.titleEdit()));
        session.key(u"End"_s);
        session.type(u"!"_s);
        QTRY_COMPARE(session.windowName(), u"Good* \u2014 Rizava"_s);
        session.key(u"ctrl+s"_s);
        QTRY_COMPARE(session.windowName(), u"Good \u2014 Rizava"_s);
        QVERIFY(session.quit());

        // Nothing of the program's own is left behind but the pages opened and saved, in its own settings
        // and the desktop's recently-used list: no sound file, no settings of Qt's dialogs.
        QStringList homeFiles = filesUnder(home.path());
        homeFiles.sort();
        QCOMPARE(homeFiles, (QStringList{u".config/Rizava/Rizava.conf"_s, u".config/user-dirs.dirs"_s,
                                         u"data/recently-used.xbel"_s}));
        QCOMPARE(filesUnder(temporary.path()), QStringList());
        QCOMPARE(filesUnder(working.path()), QStringList());
    }
};

QTEST_MAIN(TestUserSessionX11)
#include "tst_UserSession_x11.moc"
