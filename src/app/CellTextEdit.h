#pragma once

#include "model/Orbel.h"

#include <QUndoCommand>
#include <memory>

class PageTables;

// Text typed into a cell of the tables, as one step of the page's history: an orbel's title, or a link's
// title or address. The row is found by identity, its orbel shown first, and selected once changed.
class CellTextEdit : public QUndoCommand
{
public:
    // An orbel's title: link is null. A link's: column is the link model's column of the value. tables is
    // not owned and must outlive the command.
    CellTextEdit(PageTables& tables, std::shared_ptr<Orbel> orbel, std::shared_ptr<Link> link, int column,
                 const QString& before, const QString& after, QUndoCommand* parent = nullptr);

    void redo() override { apply(m_after); }
    void undo() override { apply(m_before); }

private:
    void apply(const QString& text);

    PageTables& m_tables;
    std::shared_ptr<Orbel> m_orbel;
    std::shared_ptr<Link> m_link;
    int m_column;
    QString m_before;
    QString m_after;
};
