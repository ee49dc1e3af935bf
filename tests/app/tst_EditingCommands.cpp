/*
 * Tests that each editing command on a page can be undone and redone exactly, down to the very
 * orbel and link objects, their saved values and their icons. The Fixture wires one PageDocument
 * to the two tables, the title field, the icon workflow and the dropped-link handler, over a saved
 * page with orbels A and B. make() performs one named edit the way the user does, selecting rows
 * first where the edit needs them. outline() checks what the page shows, and snapshot() checks
 * that undo brings back the same objects rather than equal copies. The tests also check the undo
 * text, the modified mark, the number of history steps and the selection after an undo.
 */
#include "app/DroppedLinks.h"
#include "app/EditingCommands.h"
#include "app/IconWorkflow.h"
#include "app/PageTables.h"
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "views/IconControlButton.h"
#include "views/LinkTableView.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// RowIndexSet is used as a QTest data column and read back with QFETCH, which needs it registered
// as a metatype.
Q_DECLARE_METATYPE(RowIndexSet)

namespace {

// The page as titles: "Page|A(a0,a1)|B(b0)".
QString outline(const OrbelProfile& profile)
{
    // The page title comes first, then each orbel as its title with its link titles in brackets,
    // so an orbel without links reads "A()".
    QStringList parts{profile.title()};
    for (const auto& orbel : *profile.orbels()) {
        QStringList links;
        for (const auto& link : *orbel->links())
            links.append(link->title());
        parts.append(orbel->title() + u'(' + links.join(u',') + u')');
    }
    return parts.join(u'|');
}

// Everything of the page down to the objects: which orbel and link objects, in which order, with every
// value a link saves and the very icon image.
QStringList snapshot(const OrbelProfile& profile)
{
    QStringList lines{profile.title()};
    for (const auto& orbel : *profile.orbels()) {
        // The pointer value is part of the line, so an undo that rebuilds an equal orbel as a new
        // object still differs from the saved snapshot.
        lines.append(u"orbel %1 %2"_s.arg(quintptr(orbel.get())).arg(orbel->title()));
        for (const auto& link : *orbel->links())
            lines.append(u"  link %1 %2 %3 %4 %5"_s.arg(quintptr(link.get()))
                             .arg(link->title(), link->url(), link->iconFilename())
                             .arg(link->icon().cacheKey()));
    }
    return lines;
}

QString rowsText(const QTableView& table)
{
    QStringList rows;
    // Only fully selected rows are counted.
    for (const QModelIndex& index : table.selectionModel()->selectedRows())
        rows.append(QString::number(index.row()));
    // Sorting makes the text independent of selection order; an empty selection gives an empty
    // string, hence "orbels  links " with two spaces in the test data.
    rows.sort();
    return rows.join(u',');
}

QImage filledImage(Qt::GlobalColor color)
{
    // A plain 90 by 90 image of one colour, so each link in the fixture gets an icon of its own
    // with its own cacheKey.
    QImage image(90, 90, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The editing commands on the two tables and the title field, none of them shown, over a saved page
// "Page" with orbel A (links a0, a1, each with an icon of its own) and orbel B (b0).
struct Fixture
{
    PageDocument document;
    EditableTableView orbelTable;
    LinkTableView linkTable;
    QLabel orbelHint;
    QLabel linkHint;
    IconControlButton iconButton;
    QLineEdit titleField;
    // Members are initialised in declaration order, so the document and the views must be declared
    // above the tables, and the tables above the three helpers that take them.
    PageTables tables{document, {orbelTable, linkTable, orbelHint, linkHint, iconButton}};
    EditingCommands editing{document, tables, titleField};
    IconWorkflow icons{document, tables};
    DroppedLinks drops{document, tables};

    Fixture()
    {
        auto profile = std::make_shared<OrbelProfile>();
        profile->setTitle(u"Page"_s);
        const QList<std::pair<QString, QStringList>> orbels{{u"A"_s, {u"a0"_s, u"a1"_s}},
                                                            {u"B"_s, {u"b0"_s}}};
        // Counts links across both orbels: a0 is 1, a1 is 2 and b0 is 3, giving each a different
        // colour and the icon files icon_1.png to icon_3.png.
        int number = 0;
        for (const auto& [title, links] : orbels) {
            auto orbel = std::make_shared<Orbel>();
            orbel->setTitle(title);
            for (const QString& linkTitle : links) {
                ++number;
                auto link = Orbel::newLink(linkTitle, u"https://%1.example/"_s.arg(linkTitle),
                                           filledImage(Qt::GlobalColor(Qt::red + number)),
                                           u"icon_%1.png"_s.arg(number));
                orbel->links()->append(link);
            }
            profile->orbels()->append(orbel);
        }
        document.setProfile(profile);
        // One past the last number used, so with three links the next icon number is 4.
        document.setNextIconNumber(number + 1);
        // The fixture counts as saved, so the first edit sets the mark and undoing back to this
        // point clears it again.
        document.setModified(false);
    }

    OrbelProfile& profile() { return *document.profile(); }
    QUndoStack& history() { return document.undoStack(); }

    void selectOrbel(int row) { tables.selectOrbelRows({row}); }
    void selectLinks(const RowIndexSet& rows) { tables.selectLinkRows(rows); }

    QString selection() const
    {
        return u"orbels %1 links %2"_s.arg(rowsText(orbelTable), rowsText(linkTable));
    }

    // One edit as the user makes it, by its name in the tests' tables.
    void make(const QString& edit)
    {
        // Each branch selects what its edit acts on before running it; the later tests rely on
        // these exact rows.
        if (edit == u"add orbel") {
            editing.addOrbel();
        } else if (edit == u"remove orbel") {
            selectOrbel(0);
            editing.removeOrbels();
        } else if (edit == u"remove both orbels") {
            tables.selectOrbelRows({0, 1});
            editing.removeOrbels();
        } else if (edit == u"combine") {
            tables.selectOrbelRows({0, 1});
            editing.combineOrbels();
        } else if (edit == u"rename orbel") {
            // Renames B to Work by writing the cell through the model, as an edit in the table
            // does.
            tables.orbelModel().setData(tables.orbelModel().index(1, 0), u"Work"_s);
        } else if (edit == u"rename link") {
            selectOrbel(1);
            tables.linkModel().setData(tables.linkModel().index(0, LinkListModel::TitleColumn), u"News"_s);
        } else if (edit == u"change address") {
            selectOrbel(1);
            tables.linkModel().setData(tables.linkModel().index(0, LinkListModel::UrlColumn),
                                       u"https://b.test/"_s);
        } else if (edit == u"type page title") {
            // Select-all followed by typing replaces "Page" with "Home" key by key; the data row
            // expects these four keystrokes to become one undo step.
            titleField.setFocus();
            titleField.selectAll();
            QTest::keyClicks(&titleField, u"Home"_s);
        } else if (edit == u"add link") {
            selectOrbel(1);
            editing.addLink();
        } else if (edit == u"remove links") {
            selectOrbel(0);
            selectLinks({0, 1});
            editing.removeLinks();
        } else if (edit == u"cut link") {
            selectOrbel(0);
            selectLinks({1});
            editing.cutLinks();
        } else if (edit == u"cut orbels") {
            tables.selectOrbelRows({0, 1});
            editing.cutOrbels();
        } else if (edit == u"change icon") {
            selectOrbel(0);
            selectLinks({1});
            icons.setCurrentLinkIcon(filledImage(Qt::darkCyan));
        } else if (edit == u"drop address") {
            selectOrbel(1);
            // A dropped local file becomes a link in B; the test data expects it to be titled
            // "start.html".
            drops.addLinkFor(QUrl::fromLocalFile(u"/srv/pages/start.html"_s));
        } else if (edit == u"move orbel") {
            // Moves A before row 2, which is past the last row, so A ends up last:
            // "Page|B(b0)|A(a0,a1)".
            editing.moveOrbelsBefore({0}, 2);
        } else if (edit == u"move link") {
            selectOrbel(0);
            // Moves a0 before row 2, which is past a1, giving A(a1,a0).
            editing.moveLinksBefore({0}, 2);
        } else if (edit == u"move links to orbel") {
            selectOrbel(0);
            // The last argument chooses copy over move: false here moves a0 and a1 to B, and true
            // below copies a1.
            editing.moveLinksToOrbel({0, 1}, 1, false);
        } else if (edit == u"copy link to orbel") {
            selectOrbel(0);
            editing.moveLinksToOrbel({1}, 1, true);
        } else {
            QFAIL(qPrintable(u"no such edit: "_s + edit));
        }
    }
};

} // namespace

class TestEditingCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyEditIsTakenBackAndDoneAgain_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("undoText");
        QTest::addColumn<QString>("after");
        // What the user sees once the edit is taken back: what came back, selected.
        QTest::addColumn<QString>("selectionAfterUndo");
        // The outline after each edit shows new rows under the titles "orbelName()" and
        // "linkName", as the tests expect them.
        QTest::newRow("add orbel") << u"add orbel"_s << u"Undo Add Orbel"_s
                                   << u"Page|A(a0,a1)|B(b0)|orbelName()"_s << u"orbels  links "_s;
        QTest::newRow("remove orbel")
            << u"remove orbel"_s << u"Undo Remove Orbel \"A\""_s << u"Page|B(b0)"_s << u"orbels 0 links "_s;
        QTest::newRow("remove both orbels")
            << u"remove both orbels"_s << u"Undo Remove 2 Orbels"_s << u"Page"_s << u"orbels 0,1 links "_s;
        QTest::newRow("combine") << u"combine"_s << u"Undo Combine 2 Orbels"_s << u"Page|A+B(a0,a1,b0)"_s
                                 << u"orbels 0,1 links "_s;
        QTest::newRow("rename orbel") << u"rename orbel"_s << u"Undo Rename Orbel"_s
                                      << u"Page|A(a0,a1)|Work(b0)"_s << u"orbels 1 links "_s;
        QTest::newRow("rename link") << u"rename link"_s << u"Undo Rename Link"_s
                                     << u"Page|A(a0,a1)|B(News)"_s << u"orbels 1 links 0"_s;
        QTest::newRow("change address") << u"change address"_s << u"Undo Change Address"_s
                                        << u"Page|A(a0,a1)|B(b0)"_s << u"orbels 1 links 0"_s;
        // The row name records that typing the whole title is one step, which the count check
        // below enforces.
        QTest::newRow("type page title (one step)") << u"type page title"_s << u"Undo Change Page Title"_s
                                                    << u"Home|A(a0,a1)|B(b0)"_s << u"orbels  links "_s;
        QTest::newRow("add link") << u"add link"_s << u"Undo Add Link"_s << u"Page|A(a0,a1)|B(b0,linkName)"_s
                                  << u"orbels 1 links "_s;
        QTest::newRow("remove links") << u"remove links"_s << u"Undo Remove 2 Links"_s << u"Page|A()|B(b0)"_s
                                      << u"orbels 0 links 0,1"_s;
        QTest::newRow("cut link") << u"cut link"_s << u"Undo Cut Link \"a1\""_s << u"Page|A(a0)|B(b0)"_s
                                  << u"orbels 0 links 1"_s;
        QTest::newRow("cut orbels") << u"cut orbels"_s << u"Undo Cut 2 Orbels"_s << u"Page"_s
                                    << u"orbels 0,1 links "_s;
        QTest::newRow("change icon") << u"change icon"_s << u"Undo Change Icon"_s << u"Page|A(a0,a1)|B(b0)"_s
                                     << u"orbels 0 links 1"_s;
        QTest::newRow("drop address") << u"drop address"_s << u"Undo Drop Link"_s
                                      << u"Page|A(a0,a1)|B(b0,start.html)"_s << u"orbels 1 links "_s;
        QTest::newRow("move orbel") << u"move orbel"_s << u"Undo Move Orbel \"A\""_s
                                    << u"Page|B(b0)|A(a0,a1)"_s << u"orbels 0 links "_s;
        QTest::newRow("move link") << u"move link"_s << u"Undo Move Link \"a0\""_s << u"Page|A(a1,a0)|B(b0)"_s
                                   << u"orbels 0 links 0"_s;
        QTest::newRow("move links to orbel") << u"move links to orbel"_s << u"Undo Move 2 Links to \"B\""_s
                                             << u"Page|A()|B(b0,a0,a1)"_s << u"orbels 0 links 0,1"_s;
        QTest::newRow("copy link to orbel") << u"copy link to orbel"_s << u"Undo Copy Link \"a1\" to \"B\""_s
                                            << u"Page|A(a0,a1)|B(b0,a1)"_s << u"orbels 1 links "_s;
    }
    void everyEditIsTakenBackAndDoneAgain()
    {
        QFETCH(QString, edit);
        QFETCH(QString, undoText);
        QFETCH(QString, after);
        QFETCH(QString, selectionAfterUndo);
        Fixture f;
        // Taken before the edit, so the undo can be compared object for object.
        const QStringList saved = snapshot(f.profile());

        f.make(edit);
        QCOMPARE(outline(f.profile()), after);
        const QStringList edited = snapshot(f.profile());
        // Edits such as "change address" and "change icon" leave the outline as it was; only the
        // snapshot shows that they changed anything.
        QVERIFY(edited != saved);
        QVERIFY(f.document.isModified());
        // Each edit, however many keys or calls it takes, must leave exactly one step in the
        // history.
        QCOMPARE(f.history().count(), 1);
        QCOMPARE(f.editing.undoAction()->text(), undoText);

        // Whatever the user shows meanwhile, the step finds its own orbel.
        f.tables.selectOrbelRows({});
        f.editing.undoAction()->trigger();
        // Equal snapshots mean the same objects came back, with the same values and icon images.
        QCOMPARE(snapshot(f.profile()), saved);
        QVERIFY(!f.document.isModified());
        QCOMPARE(f.selection(), selectionAfterUndo);
        // The title field must follow the profile's title when an undo changes it, for example
        // back from "Home" to "Page".
        QCOMPARE(f.titleField.text(), f.profile().title());

        // Cleared again so that redo, like undo, has to find its own orbel.
        f.tables.selectOrbelRows({});
        f.editing.redoAction()->trigger();
        // The redone page must match the edited one pointer for pointer, so redo puts back the
        // objects the edit made instead of making new ones.
        QCOMPARE(snapshot(f.profile()), edited);
        QVERIFY(f.document.isModified());
        QCOMPARE(f.titleField.text(), f.profile().title());
    }

    void aTitleTypedBackAsItWasLeavesThePageUnchanged()
    {
        Fixture f;
        f.titleField.setFocus();
        // End and then "s" turn the title into "Pages", which marks the page as changed.
        QTest::keyClick(&f.titleField, Qt::Key_End);
        QTest::keyClicks(&f.titleField, u"s"_s);
        QVERIFY(f.document.isModified());
        // Backspace brings the title back to "Page"; the test requires the mark to clear and no
        // undo step to remain.
        QTest::keyClick(&f.titleField, Qt::Key_Backspace);
        QCOMPARE(f.profile().title(), u"Page"_s);
        QVERIFY(!f.document.isModified());
        QVERIFY(!f.history().canUndo());

        // After a save the next keystrokes are a step of their own.
        QTest::keyClicks(&f.titleField, u"s"_s);
        // Stands in for a save: clearing the mark here means "Pages" is the saved state.
        f.document.setModified(false);
        QTest::keyClicks(&f.titleField, u"!"_s);
        // The "s" typed before the save and the "!" typed after it are two separate steps.
        QCOMPARE(f.history().count(), 2);
        f.editing.undoAction()->trigger();
        // Undoing only "!" returns to "Pages", the saved title, so the mark clears.
        QCOMPARE(f.profile().title(), u"Pages"_s);
        QVERIFY(!f.document.isModified());
    }

    void undoingBackToTheSavedStateClearsTheMark()
    {
        Fixture f;
        // Counts stateChanged signals; the test only requires at least one.
        QSignalSpy state(&f.document, &PageDocument::stateChanged);
        f.make(u"move orbel"_s);
        f.make(u"rename link"_s);
        // After two edits, one undo still leaves the orbel move in place, so the page stays
        // marked.
        f.editing.undoAction()->trigger();
        QVERIFY(f.document.isModified());
        f.editing.undoAction()->trigger();
        QVERIFY(!f.document.isModified());
        QVERIFY(!state.isEmpty());
        // Past the saved state the page is changed again.
        f.editing.redoAction()->trigger();
        QVERIFY(f.document.isModified());
    }

    void anotherProfileStartsAFreshHistory()
    {
        Fixture f;
        f.make(u"remove orbel"_s);
        QVERIFY(f.history().canUndo());
        // Setting a new profile must drop the whole history and the mark, and disable the undo
        // action.
        f.document.setProfile(std::make_shared<OrbelProfile>());
        QVERIFY(!f.history().canUndo());
        QVERIFY(!f.history().canRedo());
        QVERIFY(!f.document.isModified());
        QVERIFY(!f.editing.undoAction()->isEnabled());
    }

    void anUndoneRemovalBringsBackTheLinksOwnIcons()
    {
        Fixture f;
        // Holding a shared pointer to a1 and a copy of its image lets the test check that the same
        // link and the same image come back.
        const auto a1 = f.profile().orbels()->at(0)->links()->at(1);
        const QImage grabbed = a1->icon();
        f.make(u"remove orbel"_s);
        f.editing.undoAction()->trigger();
        QCOMPARE(f.profile().orbels()->at(0)->links()->at(1), a1);
        QCOMPARE(a1->icon().cacheKey(), grabbed.cacheKey());
        // icon_2.png is the name the fixture gave a1, the second link it numbered.
        QCOMPARE(a1->iconFilename(), u"icon_2.png"_s);
        // The orbel that came back is selected and shows its links.
        QCOMPARE(f.tables.linkModel().orbel(), f.profile().orbels()->at(0));
    }

    void copiesAreNewLinksWithNamesOfTheirOwn()
    {
        Fixture f;
        const auto original = f.profile().orbels()->at(0)->links()->at(1);
        f.make(u"copy link to orbel"_s);
        // The copy is appended to B after b0, so it sits at row 1.
        const auto copy = f.profile().orbels()->at(1)->links()->at(1);
        QVERIFY(copy != original);
        QCOMPARE(copy->url(), original->url());
        // The copy keeps the same image, with the same cacheKey, but under a file name that no
        // link in A uses.
        QCOMPARE(copy->icon().cacheKey(), original->icon().cacheKey());
        QVERIFY(copy->iconFilename() != original->iconFilename());
        QVERIFY(!f.profile().orbels()->at(0)->containsIconFilename(copy->iconFilename()));
    }

    void removingAnOrbelWithLinksSaysSo_data()
    {
        // The message counts the removed links and matches the count to the noun: "1 link", "2
        // links", and for two orbels the sum, 3.
        QTest::addColumn<RowIndexSet>("rows");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("two links") << RowIndexSet{0}
                                   << QStringList{u"Removed orbel \"A\" and its 2 links."_s};
        QTest::newRow("one link") << RowIndexSet{1} << QStringList{u"Removed orbel \"B\" and its 1 link."_s};
        QTest::newRow("both") << RowIndexSet{0, 1} << QStringList{u"Removed 2 orbels and their 3 links."_s};
    }
    void removingAnOrbelWithLinksSaysSo()
    {
        QFETCH(RowIndexSet, rows);
        QFETCH(QStringList, messages);
        Fixture f;
        QSignalSpy said(&f.editing, &EditingCommands::statusMessage);
        f.tables.selectOrbelRows(rows);
        f.editing.removeOrbels();
        QStringList heard;
        // The first signal argument is the message text.
        for (const auto& signal : said)
            heard.append(signal.at(0).toString());
        QCOMPARE(heard, messages);
    }

    void anEmptyOrbelGoesWithoutAWord()
    {
        Fixture f;
        // The new orbel is empty and sits at row 2; removing it must restore the original outline
        // and emit no status message.
        f.editing.addOrbel();
        QSignalSpy said(&f.editing, &EditingCommands::statusMessage);
        f.tables.selectOrbelRows({2});
        f.editing.removeOrbels();
        QCOMPARE(outline(f.profile()), u"Page|A(a0,a1)|B(b0)"_s);
        QCOMPARE(said.size(), 0);
    }

    void movesByOnePlaceStopAtTheEnds_data()
    {
        QTest::addColumn<RowIndexSet>("rows");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("order");
        QTest::newRow("last up") << RowIndexSet{2} << -1 << u"xzy"_s;
        QTest::newRow("first and last down: the last cannot") << RowIndexSet{0, 2} << 1 << u"xyz"_s;
        QTest::newRow("first two down together") << RowIndexSet{0, 1} << 1 << u"zxy"_s;
        QTest::newRow("first up cannot") << RowIndexSet{0} << -1 << u"xyz"_s;
    }
    void movesByOnePlaceStopAtTheEnds()
    {
        QFETCH(RowIndexSet, rows);
        QFETCH(int, step);
        QFETCH(QString, order);
        Fixture f;
        f.selectOrbel(0);
        // Replaces A's links with x, y and z by calling the model directly; the canUndo check
        // below requires these calls to leave no undo step.
        f.tables.linkModel().removeLinks({0, 1});
        for (const QString& title : {u"x"_s, u"y"_s, u"z"_s})
            f.tables.linkModel().addLink(title, {}, {}, {});
        // Only the move below should be able to mark the page as changed.
        f.document.setModified(false);
        f.selectLinks(rows);

        // From the data: x,y,z with row 2 moved up gives xzy; rows 0 and 1 moved down together
        // give zxy; when the last row or the first row cannot move, nothing moves, not even the
        // other selected row.
        f.editing.moveSelectedLinks(step);

        QString titles;
        for (const auto& link : *f.profile().orbels()->at(0)->links())
            titles += link->title();
        QCOMPARE(titles, order);
        // A move that moves nothing is no step.
        QCOMPARE(f.history().canUndo(), order != u"xyz"_s);
        QCOMPARE(f.document.isModified(), order != u"xyz"_s);
    }
};

// QTEST_MAIN runs every private slot as a test, and the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestEditingCommands)
#include "tst_EditingCommands.moc"
