#include "ProgramSession.h"
#include "model/OrbelProfile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each orbel as "title: link title <address>, ...".
QStringList pageOutline(const OrbelProfile& profile)
{
    QStringList orbels;
    for (const auto& orbel : *profile.orbels()) {
        QStringList links;
        for (const auto& link : *orbel->links())
            links.append(link->title() + u" <"_s + link->url() + u">"_s);
        orbels.append(orbel->title() + u": "_s + links.join(u", "_s));
    }
    return orbels;
}

// The review before saving finds the groups too small: Tab to "Save Anyway" and press it.
bool saveAnyway(ProgramSession& session)
{
    if (!session.waitForWindows(2))
        return false;
    session.key(u"Tab space"_s);
    return true;
}

} // namespace

// A person who works with the keyboard alone makes a page, saves it, opens it again after a restart and
// deletes a link: the real program, xdotool keys only, not one mouse event.
class TestKeyboardSessionX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPageIsMadeSavedReopenedAndEditedWithTheKeyboardAlone()
    {
        QTemporaryDir home;
        QTemporaryDir pages;
        QVERIFY(home.isValid() && pages.isValid());

        {
            ProgramSession first(home.path());
            QVERIFY(first.start());
            // The page title field has the keyboard at start-up.
            first.key(u"ctrl+a"_s);
            first.type(u"Start"_s);
            // Into the orbel table: two groups, each named in place as soon as it is added.
            first.key(u"Tab Insert F2"_s);
            first.type(u"News"_s);
            first.key(u"Return Insert F2"_s);
            first.type(u"Sport"_s);
            first.key(u"Return Up"_s);
            // Past the group buttons into the link table: two links for News, title then address.
            first.key(u"Tab Tab Tab Tab Insert F2"_s);
            first.type(u"Example"_s);
            first.key(u"Tab ctrl+a"_s);
            first.type(u"https://example.org/"_s);
            // A new link starts in the title column, whichever cell was current before.
            first.key(u"Return Insert F2"_s);
            first.type(u"Second"_s);
            first.key(u"Return"_s);
            // Back to the orbel table for Sport, and one link for it.
            first.key(u"shift+Tab shift+Tab shift+Tab shift+Tab Down"_s);
            first.key(u"Tab Tab Tab Tab ctrl+Return F2"_s);
            first.type(u"Third"_s);
            first.key(u"Return"_s);

            // Never saved: the Save key asks where.
            first.key(u"ctrl+s"_s);
            QVERIFY(saveAnyway(first));
            QVERIFY(first.answerFileDialog(pages.path() + u"/Home"_s, u"keyboard-save-panel"_s));
            // The sheet that says where the page is: Enter closes it.
            QVERIFY(first.waitForWindows(2));
            first.key(u"Return"_s);
            QVERIFY(first.waitForWindows(1));
            QVERIFY(first.quit());
        }

        const auto saved = OrbelProfile::fromPageFolder(pages.path(), u"Home.rizava"_s);
        QVERIFY2(saved, "the page folder was not written");
        QCOMPARE(saved->title(), u"Start"_s);
        QCOMPARE(pageOutline(*saved),
                 (QStringList{u"News: Example <https://example.org/>, Second <http://www.example.com/>"_s,
                              u"Sport: Third <http://www.example.com/>"_s}));

        {
            ProgramSession second(home.path());
            QVERIFY(second.start());
            second.key(u"ctrl+o"_s);
            QVERIFY(second.answerFileDialog(pages.path() + u"/Home.rizava"_s, u"keyboard-open-panel"_s));
            QVERIFY(second.waitForWindows(1));
            // The first group is selected on opening; its second link goes with Delete.
            second.key(u"Tab Tab Tab Tab Tab Down Delete"_s);
            second.key(u"ctrl+s"_s);
            QVERIFY(saveAnyway(second));
            QVERIFY(second.waitForWindows(1));
            QVERIFY(second.quit());
        }

        const auto edited = OrbelProfile::fromPageFolder(pages.path(), u"Home.rizava"_s);
        QVERIFY(edited);
        QCOMPARE(pageOutline(*edited), (QStringList{u"News: Example <https://example.org/>"_s,
                                                    u"Sport: Third <http://www.example.com/>"_s}));
    }
};

QTEST_MAIN(TestKeyboardSessionX11)
#include "tst_KeyboardSession_x11.moc"
