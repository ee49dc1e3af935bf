/*
 * An undo step that puts every orbel into one of two stored orders, after on redo and before on
 * undo, then selects the moved orbels wherever they now stand.
 */
#include "app/OrbelOrderEdit.h"

#include "app/PageTables.h"

OrbelOrderEdit::OrbelOrderEdit(PageTables& tables, const OrbelList& before, const OrbelList& after,
                               const OrbelList& moved, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), m_tables(tables), m_before(before), m_after(after), m_moved(moved)
{}

void OrbelOrderEdit::apply(const OrbelList& order)
{
    OrbelListModel& model = m_tables.orbelModel();
    model.arrangeOrbels(order);
    RowIndexSet rows;
    for (const auto& orbel : m_moved)
        rows.insert(model.rowOf(orbel.get()));
    // rowOf gives -1 for an orbel no longer in the list; that entry is dropped.
    rows.erase(-1);
    m_tables.selectOrbelRows(rows);
}
