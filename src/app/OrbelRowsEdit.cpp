/*
 * An undo step that inserts or removes orbels at stored rows; Kind picks which of put and take
 * redo runs, and undo runs the other.
 */
#include "app/OrbelRowsEdit.h"

#include "app/PageTables.h"

OrbelRowsEdit::OrbelRowsEdit(PageTables& tables, Kind kind, const RowIndexSet& rows, const OrbelList& orbels,
                             const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), m_tables(tables), m_kind(kind), m_rows(rows), m_orbels(orbels)
{}

void OrbelRowsEdit::redo()
{
    if (m_kind == Kind::Insertion)
        put();
    else
        take();
}

void OrbelRowsEdit::undo()
{
    if (m_kind == Kind::Insertion)
        take();
    else
        put();
}

void OrbelRowsEdit::put()
{
    OrbelListModel& model = m_tables.orbelModel();
    // In ascending order each orbel's place is already its place among those before it.
    qsizetype next = 0;
    for (const int row : m_rows)
        model.insertOrbels(row, {m_orbels.value(next++)});
    // Selects what was inserted or brought back; take instead clears the selection, which drops
    // the removed orbel's links from view.
    m_tables.selectOrbelRows(m_rows);
}

void OrbelRowsEdit::take()
{
    m_tables.orbelModel().removeOrbels(m_rows);
    m_tables.selectOrbelRows({});
}
