/*
 * Undo command for links inserted into or removed from an orbel. redo and undo swap put and take
 * according to the kind. Both act only when the orbel could be shown in the link model.
 */
#include "app/LinkRowsEdit.h"

#include "app/PageTables.h"

LinkRowsEdit::LinkRowsEdit(PageTables& tables, Kind kind, std::shared_ptr<Orbel> orbel,
                           const RowIndexSet& rows, const LinkList& links, const QString& text,
                           QUndoCommand* parent)
    : QUndoCommand(text, parent), m_tables(tables), m_kind(kind), m_orbel(std::move(orbel)), m_rows(rows),
      m_links(links)
{}

void LinkRowsEdit::redo()
{
    if (m_kind == Kind::Insertion)
        put();
    else
        take();
}

void LinkRowsEdit::undo()
{
    if (m_kind == Kind::Insertion)
        take();
    else
        put();
}

void LinkRowsEdit::put()
{
    m_tables.showOrbel(m_orbel);
    LinkListModel& model = m_tables.linkModel();
    if (model.orbel() != m_orbel)
        return;
    // In ascending order each link's place is already its place among those before it.
    qsizetype next = 0;
    // Links pair with rows by position. With rows {1, 3} and links A, B, A goes to row 1 first, so
    // B at row 3 lands after A as it stood.
    for (const int row : m_rows)
        model.insertLinks(row, {m_links.value(next++)});
    m_tables.selectLinkRows(m_rows);
}

void LinkRowsEdit::take()
{
    m_tables.showOrbel(m_orbel);
    LinkListModel& model = m_tables.linkModel();
    if (model.orbel() != m_orbel)
        return;
    model.removeLinks(m_rows);
    // The removed links have no rows left to select, so the selection is cleared.
    m_tables.selectLinkRows({});
}
