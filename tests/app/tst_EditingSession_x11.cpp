#include "AppSession.h"
#include "Xdotool.h"
#include "model/OrbelProfile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The page as titles: "Start|Work(w0,w1,w2,w3)|Home(h0,h1,h2)".
QString outline(const OrbelProfile& profile)
{
    QStringList parts{profile.title()};
    for (const auto& orbel : *profile.orbels()) {
        QStringList links;
        for (const auto& link : *orbel->links())
            links.append(link->title());
        parts.append(orbel->title() + u'(' + links.join(u',') + u')');
    }
    return parts.join(u'|');
}

const QString savedOutline = u"Start|Work(w0,w1,w2,w3)|Home(h0,h1,h2)"_s;

bool writeStartPage(const QString& folder)
{
    OrbelProfile profile;
    profile.setTitle(u"Start"_s);
    for (const auto& [title, links] : QList<std::pair<QString, QStringList>>{
             {u"Work"_s, {u"w0"_s, u"w1"_s, u"w2"_s, u"w3"_s}}, {u"Home"_s, {u"h0"_s, u"h1"_s, u"h2"_s}}}) {
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(title);
        for (const QString& link : links)
            Orbel::addLink(*orbel->links(), link, u"https://%1.example/"_s.arg(link), {}, {});
        profile.orbels()->append(orbel);
    }
    return profile.saveToBaseFolder(folder, u"Start.rizava"_s);
}

// The program with the start page open, driven by steps such as "orbel 0" (a click on that row), "link 2",
// "ctrl-link 2" (Ctrl+click), "key ctrl+z", "type ho", "rename orbel 1 Family", "drag link 0 to link 3"
// (dropped on the upper half of row 3: before it), "drag link 0 onto orbel 1", "ctrl-drag link 0 onto
// orbel 1".
struct EditingSession
{
    QTemporaryDir home;
    QTemporaryDir pages;
    Session session{home.path()};

    // Opens the page and clicks the orbel table's empty part: no row is selected, so that the first click
    // on a row selects it rather than starting to rename it. Empty when the page is open, else the step
    // that went wrong.
    QString open()
    {
        if (!home.isValid() || !pages.isValid() || !writeStartPage(pages.path()))
            return u"no start page was written"_s;
        if (!session.start())
            return u"the program showed no window"_s;
        if (!session.chooseInPanel(u"o"_s, pages.path() + u"/Start.rizava"_s))
            return u"File > Open showed no panel"_s;
        if (!session.waitForWindows(1))
            return u"the Open panel stayed"_s;
        session.click(rowPoint(u"orbel"_s, 6));
        return {};
    }

    QTableView* table(const QString& name)
    {
        MainWindow& window = session.layout().window;
        return name == u"orbel" ? static_cast<QTableView*>(window.orbelTable()) : window.linkTable();
    }

    QPoint rowPoint(const QString& name, int row, int dy = 0)
    {
        return session.layout().cell(table(name), row, 0) + QPoint(0, dy);
    }

    void pointerAt(QPoint point)
    {
        Xdotool::run({u"mousemove"_s, u"--window"_s, session.windowId(), QString::number(point.x()),
                      QString::number(point.y())});
        QTest::qWait(150);
    }

    // Ctrl, for a copy, is pressed once the drag is on its way, as a user decides on the way.
    void drag(QPoint from, QPoint to, bool copy)
    {
        session.activate();
        pointerAt(from);
        Xdotool::run({u"mousedown"_s, u"1"_s});
        QTest::qWait(200);
        // Past the drag distance first, then on to the target in steps, as a hand moves.
        for (int step = 1; step <= 4; ++step) {
            pointerAt(from + (to - from) * step / 4 + QPoint(0, step == 1 ? 12 : 0));
            if (step == 1 && copy)
                Xdotool::run({u"keydown"_s, u"ctrl"_s});
        }
        pointerAt(to + QPoint(2, 1));
        Xdotool::run({u"mouseup"_s, u"1"_s});
        if (copy)
            Xdotool::run({u"keyup"_s, u"ctrl"_s});
        QTest::qWait(400);
    }

    void run(const QString& step)
    {
        const QStringList words = step.split(u' ');
        const QString verb = words.value(0);
        if (verb == u"orbel" || verb == u"link") {
            session.click(rowPoint(verb, words.value(1).toInt()));
        } else if (verb == u"ctrl-link") {
            Xdotool::run({u"keydown"_s, u"ctrl"_s});
            session.click(rowPoint(u"link"_s, words.value(1).toInt()));
            Xdotool::run({u"keyup"_s, u"ctrl"_s});
        } else if (verb == u"key") {
            session.key(words.mid(1).join(u' '));
        } else if (verb == u"type") {
            session.type(words.value(1));
            QTest::qWait(300);
        } else if (verb == u"rename") {
            session.editCell(table(words.value(1)), words.value(2).toInt(), 0, words.value(3));
        } else if (verb == u"drag" || verb == u"ctrl-drag") {
            const int height = table(words.value(1))->verticalHeader()->defaultSectionSize();
            const QPoint from = rowPoint(words.value(1), words.value(2).toInt());
            // Between rows for a move within the table, on the row's middle for a drop onto it.
            const bool onto = words.value(3) == u"onto";
            const QPoint to = rowPoint(words.value(4), words.value(5).toInt(), onto ? 0 : -height / 4);
            drag(from, to, verb == u"ctrl-drag");
        } else {
            QFAIL(qPrintable(u"no such step: "_s + step));
        }
    }

    bool marked() { return session.windowName().contains(u'*'); }

    std::shared_ptr<OrbelProfile> savedPage() const
    {
        return OrbelProfile::fromPageFolder(pages.path(), u"Start.rizava"_s);
    }
};

} // namespace

// Editing a saved page through the running program with the mouse and keyboard as a user does, then saving
// it: the page on disk is the one the steps and their undoing make.
class TestEditingSessionX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepsUndoAndRedoMakeTheSavedPage_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("saved");
        QTest::newRow("remove, undo, redo")
            << QStringList{u"orbel 0"_s, u"key Delete"_s, u"key ctrl+z"_s, u"key ctrl+shift+z"_s}
            << u"Start|Home(h0,h1,h2)"_s;
        QTest::newRow("two renames, the second undone")
            << QStringList{u"rename orbel 1 Family"_s, u"rename orbel 0 Job"_s, u"key ctrl+z"_s}
            << u"Start|Work(w0,w1,w2,w3)|Family(h0,h1,h2)"_s;
        QTest::newRow("a link removed with Delete") << QStringList{u"orbel 0"_s, u"link 1"_s, u"key Delete"_s}
                                                    << u"Start|Work(w0,w2,w3)|Home(h0,h1,h2)"_s;
        QTest::newRow("Alt+Down on an orbel, undone, done again with Ctrl+Y")
            << QStringList{u"orbel 0"_s, u"key alt+Down"_s, u"key ctrl+z"_s, u"key ctrl+y"_s}
            << u"Start|Home(h0,h1,h2)|Work(w0,w1,w2,w3)"_s;
        QTest::newRow("Alt+Up twice on a link")
            << QStringList{u"orbel 0"_s, u"link 2"_s, u"key alt+Up"_s, u"key alt+Up"_s}
            << u"Start|Work(w2,w0,w1,w3)|Home(h0,h1,h2)"_s;
        QTest::newRow("orbel dragged below the last")
            << QStringList{u"orbel 0"_s, u"drag orbel 0 to orbel 2"_s}
            << u"Start|Home(h0,h1,h2)|Work(w0,w1,w2,w3)"_s;
        QTest::newRow("two links dragged together before another")
            << QStringList{u"orbel 0"_s, u"link 0"_s, u"ctrl-link 2"_s, u"drag link 2 to link 1"_s}
            << u"Start|Work(w0,w2,w1,w3)|Home(h0,h1,h2)"_s;
        QTest::newRow("a link dragged onto another orbel moves there")
            << QStringList{u"orbel 0"_s, u"link 0"_s, u"drag link 0 onto orbel 1"_s}
            << u"Start|Work(w1,w2,w3)|Home(h0,h1,h2,w0)"_s;
        QTest::newRow("with Ctrl held it is copied")
            << QStringList{u"orbel 0"_s, u"link 1"_s, u"ctrl-drag link 1 onto orbel 1"_s}
            << u"Start|Work(w0,w1,w2,w3)|Home(h0,h1,h2,w1)"_s;
        QTest::newRow("the move onto another orbel undone")
            << QStringList{u"orbel 0"_s,    u"link 0"_s,  u"drag link 0 onto orbel 1"_s,
                           u"key ctrl+z"_s, u"orbel 1"_s, u"key Delete"_s}
            << u"Start|Work(w0,w1,w2,w3)"_s;
    }
    void stepsUndoAndRedoMakeTheSavedPage()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, saved);
        EditingSession f;
        const QString notOpen = f.open();
        QVERIFY2(notOpen.isEmpty(), qPrintable(notOpen));
        QVERIFY(!f.marked());
        for (const QString& step : steps)
            f.run(step);
        QVERIFY(f.marked());
        f.session.key(u"ctrl+s"_s);
        QTRY_VERIFY(!f.marked());
        QVERIFY(f.session.quit());
        const auto page = f.savedPage();
        QVERIFY(page);
        QCOMPARE(outline(*page), saved);
    }

    void undoingToTheSavedPageClearsTheMark_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("changes");
        QTest::newRow("an orbel removed and brought back")
            << QStringList{u"orbel 0"_s, u"key Delete"_s} << true;
        QTest::newRow("a link moved and moved back")
            << QStringList{u"orbel 0"_s, u"link 1"_s, u"key alt+Down"_s} << true;
        QTest::newRow("Backspace while searching by typing removes nothing")
            << QStringList{u"orbel 0"_s,       u"type ho"_s,    u"key BackSpace"_s,
                           u"key BackSpace"_s, u"key ctrl+a"_s, u"key BackSpace"_s}
            << false;
    }
    void undoingToTheSavedPageClearsTheMark()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, changes);
        EditingSession f;
        const QString notOpen = f.open();
        QVERIFY2(notOpen.isEmpty(), qPrintable(notOpen));
        for (const QString& step : steps)
            f.run(step);
        QCOMPARE(f.marked(), changes);
        f.run(u"key ctrl+z"_s);
        QTRY_VERIFY(!f.marked());
        // Nothing left to save: quitting asks nothing and the page on disk is as it was.
        QVERIFY(f.session.quit());
        const auto page = f.savedPage();
        QVERIFY(page);
        QCOMPARE(outline(*page), savedOutline);
    }
};

QTEST_MAIN(TestEditingSessionX11)
#include "tst_EditingSession_x11.moc"
