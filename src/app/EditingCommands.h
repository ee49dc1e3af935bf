#pragma once

#include "model/Orbel.h"
#include "views/RowIndexSet.h"

#include <QObject>
#include <QString>

class EditableTableView;
class PageDocument;
class PageTables;
class QAction;
class QLineEdit;
class QModelIndex;

// The editing side of the main window: the tables' add, remove, combine and move commands, typing into
// the tables' cells and the profile title field, the page's history of these edits with Undo and Redo, and
// showing a profile that became current. It makes the commands' actions, which the menus, the tables'
// buttons and keys trigger, and keeps them enabled while there is a page to edit.
class EditingCommands : public QObject
{
    Q_OBJECT

public:
    // document, tables and titleField are not owned and must outlive this object.
    EditingCommands(PageDocument& document, PageTables& tables, QLineEdit& titleField,
                    QObject* parent = nullptr);

    QAction* addOrbelAction() const { return m_addOrbelAction; }
    QAction* removeOrbelsAction() const { return m_removeOrbelsAction; }
    QAction* combineOrbelsAction() const { return m_combineOrbelsAction; }
    QAction* addLinkAction() const { return m_addLinkAction; }
    QAction* removeLinksAction() const { return m_removeLinksAction; }
    // Their texts name the step they take back or do again.
    QAction* undoAction() const { return m_undoAction; }
    QAction* redoAction() const { return m_redoAction; }
    // The selected rows of the table that has the keyboard, one place up or down.
    QAction* moveUpAction() const { return m_moveUpAction; }
    QAction* moveDownAction() const { return m_moveDownAction; }

    // A new row, selected, current, in view and with its title open for typing.
    void addOrbel();
    void removeOrbels();
    // Removes as removeOrbels() does, the step named for the Cut that copied them first.
    void cutOrbels();
    void combineOrbels();
    // Adds a link to the one selected orbel; without one, a fresh icon number is used up all the same.
    void addLink();
    void removeLinks();
    void cutLinks();
    // The profile takes the title field's whole text. Text that is the title already marks nothing; the
    // keystrokes that follow one another are one step of the history, and typing the title back as it was
    // leaves no step, so that the page is unchanged again when it was before.
    void takeEditedTitle();
    // The title field and the tables show the document's profile, as at start-up or after Open.
    void showProfile();

    // Moves the selected rows of the table with the keyboard one place: step is -1 (up) or 1 (down).
    void moveSelectedRows(int step);
    // The same for the selected rows of each table. The rows move together: none moves when one of them
    // would pass the end of the list.
    void moveSelectedOrbels(int step);
    void moveSelectedLinks(int step);
    // The orbels or the shown orbel's links at rows moved together before the row target (the row count:
    // to the end), in their order.
    void moveOrbelsBefore(const RowIndexSet& rows, int target);
    void moveLinksBefore(const RowIndexSet& rows, int target);
    // The shown orbel's links at rows moved, or copied, to the end of the orbel at orbelRow. Copies are new
    // links with the same title, address and icon.
    void moveLinksToOrbel(const RowIndexSet& rows, int orbelRow, bool copy);

Q_SIGNALS:
    // A sentence for the window's status bar about what a command just did.
    void statusMessage(const QString& message);

private:
    QAction* makeAction(const QString& text, const QString& iconText, void (EditingCommands::*command)());
    void makeHistoryActions();
    enum class Removal
    {
        Remove,
        Cut
    };
    void removeSelectedOrbels(Removal removal);
    void removeSelectedLinks(Removal removal);
    void updateActions();
    // Marks the page after a command that changed nothing.
    void markUnchangedPage();
    // One step of the history that puts the page's orbels, or the shown orbel's links, in order; nothing
    // when that is their order already. moved are the rows the user moved.
    void rearrangeOrbels(const OrbelList& order, const OrbelList& moved);
    void rearrangeLinks(const LinkList& order, const LinkList& moved);
    void takeOrbelTitle(const QModelIndex& index, const QString& title);
    void takeLinkText(const QModelIndex& index, const QString& text);
    // The keyboard goes to the title of the new row of table.
    static void editNewRow(EditableTableView& table, int row);

    PageDocument& m_document;
    PageTables& m_tables;
    QLineEdit& m_titleField;
    QAction* m_addOrbelAction;
    QAction* m_removeOrbelsAction;
    QAction* m_combineOrbelsAction;
    QAction* m_addLinkAction;
    QAction* m_removeLinksAction;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QAction* m_moveUpAction;
    QAction* m_moveDownAction;
};
