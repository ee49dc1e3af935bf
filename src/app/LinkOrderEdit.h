#pragma once

#include "model/Orbel.h"

#include <QUndoCommand>
#include <memory>

class PageTables;

// An orbel's links put in another order, as one step of the page's history; the orbel is shown first and
// the moved links are selected after.
class LinkOrderEdit : public QUndoCommand
{
public:
    // before and after hold the same links, all of the orbel's; moved are those the user moved. tables is
    // not owned and must outlive the command.
    LinkOrderEdit(PageTables& tables, std::shared_ptr<Orbel> orbel, const LinkList& before,
                  const LinkList& after, const LinkList& moved, const QString& text,
                  QUndoCommand* parent = nullptr);

    void redo() override { apply(m_after); }
    void undo() override { apply(m_before); }

private:
    void apply(const LinkList& order);

    PageTables& m_tables;
    std::shared_ptr<Orbel> m_orbel;
    LinkList m_before;
    LinkList m_after;
    LinkList m_moved;
};
