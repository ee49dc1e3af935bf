#pragma once

#include "model/Orbel.h"
#include "views/TableDataSource.h"

#include <memory>

// Feeds the orbel table from the document's own list of orbels and carries out the orbel table's list
// commands on that very list. It never reloads the table, touches its selection or marks the profile:
// the controller does that after each command.
class OrbelTableDataSource : public TableDataSource
{
public:
    static const QString titleColumn;

    // The list shown; null means no list and no rows. Shared with the profile, which stays its owner in
    // the document's eyes: replacing the profile replaces this list too.
    std::shared_ptr<OrbelList> orbels() const { return m_orbels; }
    void setOrbels(std::shared_ptr<OrbelList> rizava) { m_orbels = std::move(rizava); }

    int rowCount() const override;
    QVariant value(const QString& column, int row) const override;
    void setValue(const QVariant& value, const QString& column, int row) override;
    const void* rowIdentity(int row) const override;

    // Appends a new orbel titled "orbelName"; without a list nothing happens.
    void addOrbel();
    // Removes the orbels at rows (positions before the removal), by identity. Rows outside the list are
    // ignored.
    void removeOrbels(const RowIndexSet& rows);
    // Merges the orbels at rows, in ascending row order, into one new orbel appended at the end: titles
    // joined with "+", copies of all their links in order. Fewer than two orbels change nothing.
    void combineOrbels(const RowIndexSet& rows);

private:
    OrbelList orbelsAt(const RowIndexSet& rows) const;

    std::shared_ptr<OrbelList> m_orbels;
};
