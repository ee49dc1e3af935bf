#pragma once

#include "model/Orbel.h"
#include "views/RowIndexSet.h"

#include <QKeySequence>
#include <QObject>

class DroppedLinks;
class EditingCommands;
class PageDocument;
class PageTables;
class QAction;
class QMimeData;
class QTableView;

// The Edit menu's clipboard commands on the table that has the keyboard: Cut, Copy, Paste, Delete and
// Select All. Copied links and orbels go on the clipboard whole for Rizava and as addresses and titles
// for other programs; pasted links and orbels are new ones, each with an icon file name of its own, and
// addresses pasted from other programs make links as a drop does. It makes the commands' actions and
// keeps them enabled as the focus and the selection allow.
class ClipboardCommands : public QObject
{
    Q_OBJECT

public:
    // document, tables, droppedLinks and editing are not owned and must outlive this object.
    ClipboardCommands(PageDocument& document, PageTables& tables, DroppedLinks& droppedLinks,
                      EditingCommands& editing, QObject* parent = nullptr);

    QAction* cutAction() const { return m_cutAction; }
    QAction* copyAction() const { return m_copyAction; }
    QAction* pasteAction() const { return m_pasteAction; }
    QAction* deleteAction() const { return m_deleteAction; }
    QAction* selectAllAction() const { return m_selectAllAction; }

    void cut();
    void copy();
    // Links go in after the link table's current row (at the end without one) of the selected orbel,
    // orbels after the orbel table's current row, as one step of the page's history; what was pasted is
    // selected.
    void paste();
    // Removes the selected rows, as the table's remove command does.
    void deleteSelection();
    void selectAll();

private:
    enum class Table
    {
        None,
        Orbels,
        Links
    };

    QAction* makeAction(const QString& text, QKeySequence::StandardKey key,
                        void (ClipboardCommands::*command)());
    // The table that has the keyboard; None while it is elsewhere, a cell being edited included, so that
    // the keys work there as in any text field. The menu bar takes the keyboard while the user goes
    // through it (Alt+E): the commands still act on the table that had it before.
    Table focusedTable() const;
    Table tableOf(const QWidget* widget) const;
    void takeFocusChange(const QWidget* old, const QWidget* now);
    // The selected rows of the table that has the keyboard go, by the command given for that table.
    void removeSelection(void (EditingCommands::*removeOrbels)(), void (EditingCommands::*removeLinks)());
    QTableView& view(Table table) const;
    void updateActions();
    // The links mimeData gives, made new for this page; the site icons of pasted addresses are fetched.
    LinkList linksToPaste(const QMimeData& mimeData);
    OrbelList orbelsToPaste(const QMimeData& mimeData);
    void giveOwnIconFilenames(const LinkList& links);
    // The row after the table's current one; the end without one.
    static int rowAfterCurrent(const QTableView& table);
    // count rows one after the other from first.
    static RowIndexSet rowsFrom(int first, qsizetype count);

    PageDocument& m_document;
    PageTables& m_tables;
    DroppedLinks& m_droppedLinks;
    EditingCommands& m_editing;
    QAction* m_cutAction;
    QAction* m_copyAction;
    QAction* m_pasteAction;
    QAction* m_deleteAction;
    QAction* m_selectAllAction;
    Table m_tableBeforeMenuBar = Table::None;
};
