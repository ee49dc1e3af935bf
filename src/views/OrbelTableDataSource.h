#pragma once

#include "model/Orbel.h"
#include "views/TableDataSource.h"

#include <memory>

// Feeds the orbel table from the document's own list of orbels and has the model carry out the orbel
// table's list commands on that very list. It never reloads the table, touches its selection or marks the
// profile: the controller does that after each command.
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

    // The list edits of OrbelProfile on the list shown; without a list nothing happens.
    void addOrbel();
    void removeOrbels(const RowIndexSet& rows);
    void combineOrbels(const RowIndexSet& rows);

private:
    std::shared_ptr<OrbelList> m_orbels;
};
