#pragma once

#include "model/Orbel.h"

#include <QUndoCommand>

class PageTables;

// Orbels put in another order, as one step of the page's history; the moved orbels are selected after.
class OrbelOrderEdit : public QUndoCommand
{
public:
    // before and after hold the same orbels, all of the page's; moved are those the user moved. tables is
    // not owned and must outlive the command.
    OrbelOrderEdit(PageTables& tables, const OrbelList& before, const OrbelList& after,
                   const OrbelList& moved, const QString& text, QUndoCommand* parent = nullptr);

    void redo() override { apply(m_after); }
    void undo() override { apply(m_before); }

private:
    void apply(const OrbelList& order);

    PageTables& m_tables;
    OrbelList m_before;
    OrbelList m_after;
    OrbelList m_moved;
};
