/*
 * Drives the program through two sessions that share one home folder. The first builds a page in
 * the window, one orbel of three links and a page title, saves it as Home and quits; the written
 * folder is then read straight from disk and checked. The second opens that folder, makes two
 * edits that cancel out, saves it as Copy and quits. factsOf turns each loaded profile into plain
 * values, kept in order, so the two copies are compared orbel by orbel and link by link, icons
 * included.
 */
#include "AppSession.h"
#include "model/OrbelProfile.h"
#include "views/LinkListModel.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The parts of a link the round trip must keep, held as values apart from the profile they were
// read from.
struct LinkFacts
{
    QString title;
    QString url;
    QString iconFilename;
    QImage icon;
};

// Keeps the order of the orbels and of their links, since the comparisons below go by index.
QList<QPair<QString, QList<LinkFacts>>> factsOf(const OrbelProfile& profile)
{
    QList<QPair<QString, QList<LinkFacts>>> orbels;
    for (const auto& orbel : *profile.orbels()) {
        QList<LinkFacts> links;
        for (const auto& link : *orbel->links())
            links.append({link->title(), link->url(), link->iconFilename(), link->icon()});
        orbels.append({orbel->title(), links});
    }
    return orbels;
}

} // namespace

// A new user's first page: made through the window, saved, the program quit and started again, the page
// opened and saved once more: the second copy holds the very orbels, links and icons of the first.
class TestPageRoundTripX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPageMadeInTheWindowComesBackAfterARestart()
    {
        QTemporaryDir home;
        QTemporaryDir pages;
        QVERIFY(home.isValid() && pages.isValid());

        {
            Session first(home.path());
            QVERIFY(first.start());
            MainWindow& layout = first.layout().window;
            first.pressSegment(layout.orbelTableButtons(), 0);
            first.editCell(layout.orbelTable(), 0, 0, u"News"_s);
            // Selects the new orbel, so the three links added next go into it.
            first.click(first.layout().cell(layout.orbelTable(), 0, 0));
            // Three links; the second keeps whatever it was given when added and is checked only
            // against the copy.
            for (int n = 0; n < 3; ++n)
                first.pressSegment(layout.linkTableButtons(), 0);
            first.editCell(layout.linkTable(), 0, LinkListModel::TitleColumn, u"Example"_s);
            first.editCell(layout.linkTable(), 0, LinkListModel::UrlColumn, u"https://example.org/"_s);
            first.editCell(layout.linkTable(), 2, LinkListModel::TitleColumn, u"Third"_s);
            first.click(first.layout().centreOf(layout.titleEdit()));
            // Selects the title already there, so the typing replaces it.
            first.key(u"ctrl+a"_s);
            first.type(u"Start"_s);

            // Named Home here; the folder written is Home.rizava, as read below.
            QVERIFY(first.chooseInPanel(u"a"_s, pages.path() + u"/Home"_s));
            // The sheet that tells where the page is: its Close button is the default.
            QVERIFY(first.waitForWindows(2));
            first.key(u"Return"_s);
            QVERIFY(first.waitForWindows(1));
            QVERIFY(first.quit());
        }

        // Read outside any session, after the first one has quit, so only what reached the disk is
        // checked.
        const auto saved = OrbelProfile::fromPageFolder(pages.path(), u"Home.rizava"_s);
        QVERIFY2(saved, "the page folder was not written");
        QCOMPARE(saved->title(), u"Start"_s);
        const auto made = factsOf(*saved);
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.at(0).first, u"News"_s);
        QCOMPARE(made.at(0).second.size(), 3);
        QCOMPARE(made.at(0).second.at(0).title, u"Example"_s);
        QCOMPARE(made.at(0).second.at(0).url, u"https://example.org/"_s);
        QCOMPARE(made.at(0).second.at(2).title, u"Third"_s);
        // No icon was set in the window, yet the first link's icon must not be null.
        QVERIFY(!made.at(0).second.at(0).icon.isNull());

        {
            Session second(home.path());
            QVERIFY(second.start());
            QVERIFY(second.chooseInPanel(u"o"_s, pages.path() + u"/Home.rizava"_s));
            QVERIFY(second.waitForWindows(1));
            // Two edits that end with the page as it was, so that Save As is offered.
            MainWindow& layout = second.layout().window;
            second.editCell(layout.orbelTable(), 0, 0, u"Other"_s);
            second.editCell(layout.orbelTable(), 0, 0, u"News"_s);
            QVERIFY(second.chooseInPanel(u"a"_s, pages.path() + u"/Copy"_s));
            QVERIFY(second.waitForWindows(2));
            second.key(u"Return"_s);
            QVERIFY(second.waitForWindows(1));
            QVERIFY(second.quit());
        }

        const auto copy = OrbelProfile::fromPageFolder(pages.path(), u"Copy.rizava"_s);
        QVERIFY2(copy, "the reopened page was not saved again");
        QCOMPARE(copy->title(), u"Start"_s);
        const auto reopened = factsOf(*copy);
        // Compared with the first save rather than with fixed values, so the second link's
        // unedited values are covered too.
        QCOMPARE(reopened.size(), made.size());
        QCOMPARE(reopened.at(0).first, made.at(0).first);
        QCOMPARE(reopened.at(0).second.size(), made.at(0).second.size());
        for (int i = 0; i < made.at(0).second.size(); ++i) {
            const LinkFacts& before = made.at(0).second.at(i);
            const LinkFacts& after = reopened.at(0).second.at(i);
            QCOMPARE(after.title, before.title);
            QCOMPARE(after.url, before.url);
            QCOMPARE(after.iconFilename, before.iconFilename);
            // Both sides in one pixel format, so only the pixels decide.
            QCOMPARE(after.icon.convertToFormat(QImage::Format_ARGB32),
                     before.icon.convertToFormat(QImage::Format_ARGB32));
        }
    }
};

QTEST_MAIN(TestPageRoundTripX11)
#include "tst_PageRoundTrip_x11.moc"
