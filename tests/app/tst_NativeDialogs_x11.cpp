#include "ProgramSession.h"
#include "model/Orbel.h"
#include "model/OrbelProfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int answerMilliseconds = 15000;

// The real program with GTK's file dialogs, as on GNOME, Xfce or Cinnamon. The test's X server has no
// session bus: GTK keeps its settings in memory rather than asking dconf, which would try to start a bus.
class GtkSession : public ProgramSession
{
public:
    explicit GtkSession(const QString& home) : ProgramSession(home, gtkEnvironment()) {}

    // Waits for the file dialog to show; true when it is GTK's own and has the keyboard.
    bool waitForGtkDialog(const QString& step)
    {
        QDeadlineTimer deadline(answerMilliseconds);
        while (role(dialogWindow()) != "GtkFileChooserDialog"_ba) {
            if (deadline.hasExpired()) {
                keepScreen(step);
                return false;
            }
            QTest::qWait(100);
        }
        activateDialog();
        return true;
    }

    // Ctrl+L opens GTK's location field: the path typed there and taken with Enter. GTK completes a folder's
    // name in the field as its listing arrives ("Home.rizava" becomes "Home.rizava/"), and an Enter that
    // comes after that takes the completion rather than the folder: as a person does, Enter is pressed
    // again while GTK's dialog is still there.
    bool answerWithLocation(const QString& path, const QString& step)
    {
        if (!waitForGtkDialog(step))
            return false;
        key(u"ctrl+l"_s);
        type(path);
        for (int press = 0; press < 4; ++press) {
            key(u"Return"_s);
            if (waitForGtkDialogGone())
                return true;
        }
        keepScreen(step);
        return false;
    }

    // Waits (bounded) until GTK's file dialog is no longer shown; false when it stays.
    bool waitForGtkDialogGone()
    {
        QDeadlineTimer deadline(5000);
        while (role(dialogWindow()) == "GtkFileChooserDialog"_ba) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(100);
        }
        return true;
    }

    // Waits until the file dialog has gone and a window of the program's own shows instead: its title once
    // it has the keyboard, empty when none came. (Its words cannot be read from outside: a message box
    // copies its text only on Windows. The document commands' own test checks them.)
    QString waitForAlert(const QString& step)
    {
        QDeadlineTimer deadline(answerMilliseconds);
        for (;;) {
            const std::optional<QByteArray> itsRole = role(dialogWindow());
            if (itsRole && itsRole->isEmpty())
                return activateDialog();
            if (deadline.hasExpired()) {
                keepScreen(step);
                return {};
            }
            QTest::qWait(100);
        }
    }

    // The main window's title once it is expected, or what it still is when the wait ran out (a picture of
    // the screen kept then).
    QString waitForWindowName(const QString& expected)
    {
        QString name;
        QDeadlineTimer deadline(answerMilliseconds);
        while ((name = windowName()) != expected && !deadline.hasExpired())
            QTest::qWait(100);
        if (name != expected)
            keepScreen(u"gtk-window-name"_s);
        return name;
    }

private:
    static QProcessEnvironment gtkEnvironment()
    {
        QProcessEnvironment environment;
        environment.insert(u"QT_QPA_PLATFORMTHEME"_s, u"gtk3"_s);
        environment.insert(u"GSETTINGS_BACKEND"_s, u"memory"_s);
        return environment;
    }

    // The window's role as its toolkit names it: GTK's file dialog says so, Qt's windows give none
    // (empty). Nothing when there is no such window, or no more.
    static std::optional<QByteArray> role(const QString& window)
    {
        if (window.isEmpty())
            return std::nullopt;
        QProcess xprop;
        xprop.start(u"xprop"_s, {u"-id"_s, window, u"WM_WINDOW_ROLE"_s});
        if (!xprop.waitForFinished(10000) || xprop.exitStatus() != QProcess::NormalExit ||
            xprop.exitCode() != 0)
            return std::nullopt;
        const QByteArray out = xprop.readAllStandardOutput();
        const qsizetype quote = out.indexOf('"');
        return quote < 0 ? QByteArray() : out.mid(quote + 1, out.lastIndexOf('"') - quote - 1);
    }
};

// A page of one orbel saved as the page folder path.
bool buildPage(const QString& path)
{
    OrbelProfile profile;
    profile.setTitle(u"Home page"_s);
    auto orbel = std::make_shared<Orbel>();
    orbel->setTitle(u"News"_s);
    Orbel::addLink(*orbel->links(), u"Example"_s, u"https://example.org/"_s, {}, {});
    profile.orbels()->append(orbel);
    const QFileInfo folder(path);
    return profile.saveToBaseFolder(folder.absolutePath(), folder.fileName());
}

// A new page titled title, saved past the review of an empty page, its name typed into GTK's save dialog.
bool saveNewPageAs(GtkSession& session, const QString& title, const QString& path)
{
    // The page title field has the keyboard at start-up.
    session.key(u"ctrl+a"_s);
    session.type(title);
    session.key(u"ctrl+shift+s"_s);
    // An empty page is reviewed first: Tab to "Save Anyway" and press it.
    if (!session.waitForWindows(2))
        return false;
    session.key(u"Tab space"_s);
    // GTK's save dialog starts in its name field, the proposed name selected.
    if (!session.waitForGtkDialog(u"gtk-save"_s))
        return false;
    session.key(u"ctrl+a"_s);
    session.type(path);
    session.key(u"Return"_s);
    return true;
}

// The sheet that says where the page is: Enter closes it.
bool closeSavedSheet(GtkSession& session)
{
    if (!session.waitForWindows(2))
        return false;
    session.activateDialog();
    session.key(u"Return"_s);
    return session.waitForWindows(1);
}

} // namespace

// Open and Save As through the desktop's own file dialog, driven with the keyboard as a person drives it.
class TestNativeDialogsX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_pages.isValid());
        QVERIFY(buildPage(m_pages.filePath(u"Home.rizava"_s)));
        QFile notes(m_pages.filePath(u"notes.txt"_s));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("Not a page, only a note.\n");
        notes.close();
        QVERIFY(QDir(m_pages.path()).mkdir(u"Empty.rizava"_s));
    }

    void opensThePageChosen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("the page folder") << u"Home.rizava"_s;
        QTest::newRow("its profile file") << u"Home.rizava/rizava.xml"_s;
        QTest::newRow("its web page") << u"Home.rizava/rizava.html"_s;
    }

    void opensThePageChosen()
    {
        QFETCH(QString, path);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        GtkSession session(home.path());
        QVERIFY(session.start());
        openInGtkDialog(session, path, u"gtk-open"_s);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(session.waitForWindows(1));
        QVERIFY(session.quit());
    }

    void whatIsNoPageGivesTheLoadFailedAlert_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("a plain text file") << u"notes.txt"_s;
        QTest::newRow("a folder named as a page, holding none") << u"Empty.rizava"_s;
    }

    void whatIsNoPageGivesTheLoadFailedAlert()
    {
        QFETCH(QString, path);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        GtkSession session(home.path());
        QVERIFY(session.start());
        openInGtkDialog(session, u"Home.rizava/rizava.xml"_s, u"gtk-open-first"_s);
        if (QTest::currentTestFailed())
            return;

        session.activate();
        session.key(u"ctrl+o"_s);
        QVERIFY(session.answerWithLocation(m_pages.filePath(path), u"gtk-open-no-page"_s));
        // The load-failed alert, never silence: the program's own message box over the page.
        QCOMPARE(session.waitForAlert(u"gtk-load-failed"_s), u"Rizava"_s);
        session.key(u"Return"_s);
        QVERIFY(session.waitForWindows(1));
        // The page that was open stays.
        QCOMPARE(session.windowName(), u"Home \u2014 Rizava"_s);
        QVERIFY(session.quit());
    }

    void saveAsAddsThePageType_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::newRow("no type") << u"Saved"_s << u"Saved.rizava"_s;
        QTest::newRow("a dot of its own") << u"Saved.v2"_s << u"Saved.v2.rizava"_s;
        QTest::newRow("the type typed") << u"Typed.rizava"_s << u"Typed.rizava"_s;
    }

    void saveAsAddsThePageType()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QTemporaryDir home;
        QTemporaryDir target;
        QVERIFY(home.isValid() && target.isValid());
        GtkSession session(home.path());
        QVERIFY(session.start());
        QVERIFY(saveNewPageAs(session, u"Saved page"_s, target.filePath(typed)));

        const QString expectedName = QFileInfo(folder).completeBaseName() + u" \u2014 Rizava"_s;
        QCOMPARE(session.waitForWindowName(expectedName), expectedName);
        const auto saved = OrbelProfile::fromPageFolder(target.path(), folder);
        QVERIFY2(saved, "the page folder was not written");
        QCOMPARE(saved->title(), u"Saved page"_s);
        QVERIFY(QFileInfo(target.filePath(folder + u"/rizava.xml"_s)).isFile());
        QCOMPARE(QDir(target.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{folder});
        QVERIFY(closeSavedSheet(session));
        QVERIFY(session.quit());
    }

    // GTK's dialog takes an existing page folder's name as a folder to enter: the page is still what was
    // chosen, and replacing it is asked.
    void saveAsOntoAPageAsksToReplaceIt()
    {
        QTemporaryDir home;
        QTemporaryDir target;
        QVERIFY(home.isValid() && target.isValid());
        QVERIFY(buildPage(target.filePath(u"Existing.rizava"_s)));
        GtkSession session(home.path());
        QVERIFY(session.start());
        QVERIFY(saveNewPageAs(session, u"Replacing page"_s, target.filePath(u"Existing.rizava"_s)));
        QCOMPARE(session.waitForAlert(u"gtk-replace"_s), u"Rizava"_s);
        // "Replace" is the default.
        session.key(u"Return"_s);
        QCOMPARE(session.waitForWindowName(u"Existing \u2014 Rizava"_s), u"Existing \u2014 Rizava"_s);
        const auto saved = OrbelProfile::fromPageFolder(target.path(), u"Existing.rizava"_s);
        QVERIFY(saved);
        QCOMPARE(saved->title(), u"Replacing page"_s);
        QVERIFY(closeSavedSheet(session));
        QVERIFY(session.quit());
    }

private:
    // File > Open, path (inside the test's pages) taken in GTK's dialog: the page Home opens.
    void openInGtkDialog(GtkSession& session, const QString& path, const QString& step)
    {
        session.key(u"ctrl+o"_s);
        QVERIFY(session.answerWithLocation(m_pages.filePath(path), step));
        QCOMPARE(session.waitForWindowName(u"Home \u2014 Rizava"_s), u"Home \u2014 Rizava"_s);
    }

    QTemporaryDir m_pages;
};

QTEST_MAIN(TestNativeDialogsX11)
#include "tst_NativeDialogs_x11.moc"
