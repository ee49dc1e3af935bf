/*
 * Tests EditableTableView's keyboard and layout behaviour in a real, shown window, where a line
 * edit before and after the table lets Tab move focus in and out. Each test builds a Fixture over
 * a 3×2 QStandardItemModel whose cells read "cell row column", waits for the window to be exposed
 * and usually enters the table with tabIn. The spies count addRequested and removeRequested, which
 * the command keys emit. editor() finds an open cell editor through the focus widget, so tests can
 * tell editing apart from command keys. Column widths are checked against the viewport as the
 * window is resized.
 */
#include "views/EditableTableView.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A table of three editable rows between two line edits, in a shown window, as the main window has it.
struct Fixture
{
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    EditableTableView* table = new EditableTableView(&window);
    QLineEdit* after = new QLineEdit(&window);
    QStandardItemModel model{3, 2};
    // The spies are declared after table, so the table already exists when they connect; members
    // are built in declaration order.
    QSignalSpy added{table, &EditableTableView::addRequested};
    QSignalSpy removed{table, &EditableTableView::removeRequested};

    Fixture()
    {
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column)
                model.setItem(row, column, new QStandardItem(u"cell %1 %2"_s.arg(row).arg(column)));
        }
        table->setModel(&model);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // No AnyKeyPressed trigger: typing a letter must not start editing, which the command-key
        // test checks.
        table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(table);
        layout->addWidget(after);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
    }

    // Focus and key events only land reliably once the window is exposed, so each test checks this
    // before using the keyboard.
    bool shown() { return QTest::qWaitForWindowExposed(&window); }

    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : table->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // The cell editor that has the keyboard, null when no cell is being edited.
    QLineEdit* editor() const
    {
        // Requiring the table as ancestor keeps the before and after line edits, which are
        // QLineEdits too, from counting as cell editors.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && table->isAncestorOf(editor) ? editor : nullptr;
    }

    // Comes into the table with Tab, as a keyboard user does.
    void tabIn()
    {
        // Tab from before moves focus to the next widget in the chain, the table, with a tab focus
        // reason, which the view treats differently from a click.
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
    }
};

} // namespace

class TestEditableTableView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("adds");
        QTest::addColumn<int>("removes");
        QTest::newRow("Delete removes") << int(Qt::Key_Delete) << int(Qt::NoModifier) << 0 << 1;
        QTest::newRow("Backspace removes nothing") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << 0 << 0;
        QTest::newRow("Insert adds") << int(Qt::Key_Insert) << int(Qt::NoModifier) << 1 << 0;
        QTest::newRow("Ctrl+Return adds") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 1 << 0;
        // Keypad Enter carries KeypadModifier besides Control, so the add shortcut has to accept
        // that extra modifier.
        QTest::newRow("Ctrl+keypad Enter adds")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << 1 << 0;
        QTest::newRow("Shift+Delete is no command")
            << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << 0 << 0;
        QTest::newRow("a letter is no command") << int(Qt::Key_A) << int(Qt::NoModifier) << 0 << 0;
    }
    void commandKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, adds);
        QFETCH(int, removes);
        Fixture f;
        QVERIFY(f.shown());
        f.tabIn();
        QVERIFY(f.table->hasFocus());
        QTest::keyClick(f.table, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.added.size(), adds);
        QCOMPARE(f.removed.size(), removes);
        // No key here may open a cell editor, whether it is a command or not.
        QVERIFY(!f.editor());
    }

    void keysWhileEditingBelongToTheCell()
    {
        Fixture f;
        QVERIFY(f.shown());
        f.tabIn();
        // F2 opens the editor on the current cell, (0, 0).
        QTest::keyClick(f.table, Qt::Key_F2);
        QLineEdit* editor = f.editor();
        QVERIFY(editor);
        // Worked: End then Backspace turns "cell 0 0" into "cell 0 ". Delete at the end removes
        // nothing, Insert does nothing in a line edit, and Return commits. None of these may reach
        // the table as add or remove.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_Insert);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(f.added.size(), 0);
        QCOMPARE(f.removed.size(), 0);
        // The cell takes the text once the editor has closed, on the next turn of the event loop.
        QTRY_COMPARE(f.model.item(0, 0)->text(), u"cell 0 "_s);
        QVERIFY(f.table->hasFocus());
    }

    void enterEditsTheCurrentCellAndTabGoesToTheNextCell()
    {
        Fixture f;
        QVERIFY(f.shown());
        f.tabIn();
        // A plain Return opens the editor of the current cell; only with Control does it ask to
        // add a row.
        QTest::keyClick(f.table, Qt::Key_Return);
        QLineEdit* editor = f.editor();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, u"Title"_s);
        QTest::keyClick(editor, Qt::Key_Tab);
        // Tab in a cell takes the text and edits the next cell, as before.
        QCOMPARE(f.model.item(0, 0)->text(), u"Title"_s);
        QCOMPARE(f.table->currentIndex(), f.model.index(0, 1));
        editor = f.editor();
        QVERIFY(editor);
        // Escape closes the editor without writing, so (0, 1) keeps its text and focus returns to
        // the table.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(f.model.item(0, 1)->text(), u"cell 0 1"_s);
        QVERIFY(f.table->hasFocus());
    }

    void tabAndShiftTabLeaveATableWithRows()
    {
        Fixture f;
        QVERIFY(f.shown());
        f.tabIn();
        QVERIFY(f.table->hasFocus());
        // Tab in the table leaves it for the next widget instead of stepping through cells.
        QTest::keyClick(f.table, Qt::Key_Tab);
        QVERIFY(f.after->hasFocus());
        QTest::keyClick(f.after, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(f.table->hasFocus());
        // From the table, Shift+Tab goes to the widget before it.
        QTest::keyClick(f.table, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(f.before->hasFocus());
        QCOMPARE(f.added.size() + f.removed.size(), 0);
    }

    void comingInWithTheKeyboardSelectsTheCurrentRow()
    {
        Fixture f;
        QVERIFY(f.shown());
        f.tabIn();
        // Entering by Tab makes row 0 current and selects it, so the keyboard user has a row to
        // act on.
        QCOMPARE(f.table->currentIndex().row(), 0);
        QCOMPARE(f.selectedRows(), QList<int>{0});

        // Leaving and coming back keeps what the user chose.
        QTest::keyClick(f.table, Qt::Key_Down);
        QCOMPARE(f.selectedRows(), QList<int>{1});
        f.after->setFocus(Qt::TabFocusReason);
        // Clearing the selection while the table lacks focus shows that coming back selects the
        // current row again (row 1) rather than returning to row 0.
        f.table->selectionModel()->clearSelection();
        f.tabIn();
        QCOMPARE(f.selectedRows(), QList<int>{1});
        QCOMPARE(f.table->currentIndex().row(), 1);
    }

    void focusFromElsewhereSelectsNothingByItself_data()
    {
        QTest::addColumn<int>("reason");
        QTest::newRow("a click") << int(Qt::MouseFocusReason);
        QTest::newRow("the window coming back") << int(Qt::ActiveWindowFocusReason);
    }
    void focusFromElsewhereSelectsNothingByItself()
    {
        QFETCH(int, reason);
        Fixture f;
        QVERIFY(f.shown());
        // Focus from a click or from the window being activated leaves the selection empty, unlike
        // entry by Tab.
        f.table->setFocus(Qt::FocusReason(reason));
        QVERIFY(f.table->hasFocus());
        QCOMPARE(f.selectedRows(), QList<int>{});
    }

    // Coming in with Tab selects row 0; then the keys, each a key code with its modifiers.
    void keyboardSelectsSeveralRows_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        // Each key value packs a Qt key code with its modifier bits, split apart in the test with
        // KeyboardModifierMask.
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("Down") << QList<int>{Qt::Key_Down} << QList<int>{1} << 1;
        QTest::newRow("Shift+Down extends")
            << QList<int>{Qt::Key_Down | int(Qt::ShiftModifier)} << QList<int>{0, 1} << 1;
        QTest::newRow("Ctrl+Down moves the current row alone")
            << QList<int>{Qt::Key_Down | ctrl} << QList<int>{0} << 1;
        QTest::newRow("Ctrl+End moves the current row alone")
            << QList<int>{Qt::Key_End | ctrl} << QList<int>{0} << 2;
        // Worked: Ctrl+Down twice moves the current row from 0 to 2 while the selection stays {0};
        // Ctrl+Space then toggles row 2 in, giving {0, 2}.
        QTest::newRow("Ctrl+Space adds the first and the third row")
            << QList<int>{Qt::Key_Down | ctrl, Qt::Key_Down | ctrl, Qt::Key_Space | ctrl} << QList<int>{0, 2}
            << 2;
        // Ctrl+Space on the selected row 0 toggles it out, leaving nothing selected while row 0
        // stays current.
        QTest::newRow("Ctrl+Space takes the current row out")
            << QList<int>{Qt::Key_Space | ctrl} << QList<int>{} << 0;
    }
    void keyboardSelectsSeveralRows()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, selected);
        QFETCH(int, current);
        Fixture f;
        QVERIFY(f.shown());
        f.tabIn();
        QCOMPARE(f.selectedRows(), QList<int>{0});
        for (const int key : keys)
            QTest::keyClick(f.table, Qt::Key(key & ~int(Qt::KeyboardModifierMask)),
                            Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask)));
        QCOMPARE(f.selectedRows(), selected);
        QCOMPARE(f.table->currentIndex().row(), current);
        // Selection keys must not ask to remove rows.
        QCOMPARE(f.removed.size(), 0);
    }

    void columnsShareTheWidthAndKeepTheUsersProportions()
    {
        Fixture f;
        QVERIFY(f.shown());
        QHeaderView* header = f.table->horizontalHeader();
        // Read afresh each time, since the viewport width changes as the window is resized.
        const auto viewportWidth = [&] { return f.table->viewport()->width(); };
        // Each of the two columns gets half the viewport and together they fill it; one pixel of
        // slack allows for rounding an odd width.
        QVERIFY(qAbs(header->sectionSize(0) - viewportWidth() / 2) <= 1);
        QVERIFY(qAbs(header->sectionSize(0) + header->sectionSize(1) - viewportWidth()) <= 1);

        f.window.resize(900, 300);
        // QTRY_ waits because the resize reaches the view through events; at 900 wide, each half
        // comes to over 300.
        QTRY_VERIFY(qAbs(header->sectionSize(0) - viewportWidth() / 2) <= 1);
        QVERIFY(header->sectionSize(0) > 300);

        // The user makes the first column a quarter of the width; it stays a quarter as the window grows.
        header->resizeSection(0, viewportWidth() / 4);
        // The user's resize leaves the section in Interactive mode, so it can still be dragged.
        QVERIFY(header->sectionResizeMode(0) == QHeaderView::Interactive);
        f.window.resize(500, 300);
        // Worked: the first column, set to a quarter of the wide viewport, is a quarter again
        // after the window shrinks to 500, and the second column takes the rest.
        QTRY_VERIFY(qAbs(header->sectionSize(0) - viewportWidth() / 4) <= 1);
        QVERIFY(qAbs(header->sectionSize(0) + header->sectionSize(1) - viewportWidth()) <= 1);
    }
};

// QTEST_MAIN gives a full widget application, which the shown window needs.
QTEST_MAIN(TestEditableTableView)
#include "tst_EditableTableView.moc"
