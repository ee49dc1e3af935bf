/*
 * Applies a CellTextEdit's before or after text to the orbel or link it was made for, finding the
 * row anew on each undo and redo through the object it holds rather than a stored row number.
 */
#include "app/CellTextEdit.h"

#include "app/PageTables.h"

#include <QCoreApplication>

namespace {

// The history's label: renaming the orbel without a link, otherwise by the column edited.
QString textFor(const std::shared_ptr<Link>& link, int column)
{
    if (!link)
        return QCoreApplication::translate("CellTextEdit", "Rename Orbel");
    return column == LinkListModel::UrlColumn ? QCoreApplication::translate("CellTextEdit", "Change Address")
                                              : QCoreApplication::translate("CellTextEdit", "Rename Link");
}

} // namespace

CellTextEdit::CellTextEdit(PageTables& tables, std::shared_ptr<Orbel> orbel, std::shared_ptr<Link> link,
                           int column, const QString& before, const QString& after, QUndoCommand* parent)
    : QUndoCommand(textFor(link, column), parent), m_tables(tables), m_orbel(std::move(orbel)),
      m_link(std::move(link)), m_column(column), m_before(before), m_after(after)
{}

void CellTextEdit::apply(const QString& text)
{
    if (!m_link) {
        // A negative row means the orbel is not listed; it is still passed to setTitle, but
        // nothing is selected.
        const int row = m_tables.orbelModel().rowOf(m_orbel.get());
        m_tables.orbelModel().setTitle(row, text);
        if (row >= 0)
            m_tables.selectOrbelRows({row});
        return;
    }
    // The link table lists one orbel's links, so the link's orbel is shown first for its row to be
    // found.
    m_tables.showOrbel(m_orbel);
    LinkListModel& links = m_tables.linkModel();
    const int row = links.rowOf(m_link.get());
    links.setText(row, m_column, text);
    if (row >= 0)
        m_tables.selectLinkRows({row});
}
