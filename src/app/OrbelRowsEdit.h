#pragma once

#include "model/Orbel.h"
#include "views/RowIndexSet.h"

#include <QUndoCommand>

class PageTables;

// Orbels put into the page or taken out of it, as one step of the page's history. The very orbels go and
// come back, with their links and icons; whatever was put in or brought back is then selected.
class OrbelRowsEdit : public QUndoCommand
{
public:
    enum class Kind
    {
        Insertion,
        Removal
    };

    // rows are the orbels' places in the list that holds them, ascending, one for each of orbels, in
    // order. tables is not owned and must outlive the command.
    OrbelRowsEdit(PageTables& tables, Kind kind, const RowIndexSet& rows, const OrbelList& orbels,
                  const QString& text, QUndoCommand* parent = nullptr);

    void redo() override;
    void undo() override;

private:
    void put();
    void take();

    PageTables& m_tables;
    Kind m_kind;
    RowIndexSet m_rows;
    OrbelList m_orbels;
};
