/*
 * Applies a stored link order to its orbel and selects the links that moved; redo and undo differ
 * only in the order they pass.
 */
#include "app/LinkOrderEdit.h"

#include "app/PageTables.h"

LinkOrderEdit::LinkOrderEdit(PageTables& tables, std::shared_ptr<Orbel> orbel, const LinkList& before,
                             const LinkList& after, const LinkList& moved, const QString& text,
                             QUndoCommand* parent)
    : QUndoCommand(text, parent), m_tables(tables), m_orbel(std::move(orbel)), m_before(before),
      m_after(after), m_moved(moved)
{}

void LinkOrderEdit::apply(const LinkList& order)
{
    m_tables.showOrbel(m_orbel);
    LinkListModel& model = m_tables.linkModel();
    // If showing the orbel did not put it into the link model, the order is left alone.
    if (model.orbel() != m_orbel)
        return;
    model.arrangeLinks(order);
    RowIndexSet rows;
    for (const auto& link : m_moved)
        rows.insert(model.rowOf(link.get()));
    // rowOf gives -1 for a moved link the model does not hold; that entry is dropped before
    // selecting.
    rows.erase(-1);
    m_tables.selectLinkRows(rows);
}
