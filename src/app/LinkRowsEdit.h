#pragma once

#include "model/Orbel.h"
#include "views/RowIndexSet.h"

#include <QUndoCommand>
#include <memory>

class PageTables;

// Links put into an orbel or taken out of it, as one step of the page's history. The orbel is shown
// first; the very links go and come back, with their icons, and whatever was put in or brought back is
// then selected.
class LinkRowsEdit : public QUndoCommand
{
public:
    enum class Kind
    {
        Insertion,
        Removal
    };

    // rows are the links' places in the orbel's list, ascending, one for each of links, in order. tables
    // is not owned and must outlive the command.
    LinkRowsEdit(PageTables& tables, Kind kind, std::shared_ptr<Orbel> orbel, const RowIndexSet& rows,
                 const LinkList& links, const QString& text, QUndoCommand* parent = nullptr);

    void redo() override;
    void undo() override;

private:
    void put();
    void take();

    PageTables& m_tables;
    Kind m_kind;
    std::shared_ptr<Orbel> m_orbel;
    RowIndexSet m_rows;
    LinkList m_links;
};
