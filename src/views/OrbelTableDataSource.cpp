/*
 * Serves a table straight from the shared orbel list. Reads and edits act on the list's own
 * orbels, and the three list commands hand that same list to OrbelProfile.
 */
#include "views/OrbelTableDataSource.h"

#include "model/OrbelProfile.h"
#include "model/ProfileText.h"

const QString OrbelTableDataSource::titleColumn = QStringLiteral("Title");

int OrbelTableDataSource::rowCount() const
{
    return m_orbels ? int(m_orbels->size()) : 0;
}

QVariant OrbelTableDataSource::value(const QString& column, int row) const
{
    // Other columns show the unknownColumn text. value, setValue and rowIdentity do not check for
    // a list or a row, so both must be there.
    if (column != titleColumn)
        return unknownColumn;
    return m_orbels->at(row)->title();
}

void OrbelTableDataSource::setValue(const QVariant& value, const QString& column, int row)
{
    // Titles are cleaned the same way as in OrbelListModel; edits to unknown columns are dropped.
    if (column == titleColumn)
        m_orbels->at(row)->setTitle(ProfileText::enteredText(value.toString()));
}

const void* OrbelTableDataSource::rowIdentity(int row) const
{
    // The orbel's address is the identity, so it stays with the orbel when its row moves.
    return m_orbels->at(row).get();
}

void OrbelTableDataSource::addOrbel()
{
    if (m_orbels)
        OrbelProfile::addOrbel(*m_orbels);
}

void OrbelTableDataSource::removeOrbels(const RowIndexSet& rows)
{
    if (m_orbels)
        OrbelProfile::removeOrbels(*m_orbels, rows);
}

void OrbelTableDataSource::combineOrbels(const RowIndexSet& rows)
{
    if (m_orbels)
        OrbelProfile::combineOrbels(*m_orbels, rows);
}
