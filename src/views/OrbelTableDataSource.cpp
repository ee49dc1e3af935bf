#include "views/OrbelTableDataSource.h"

#include <QStringList>

const QString OrbelTableDataSource::titleColumn = QStringLiteral("Title");

int OrbelTableDataSource::rowCount() const
{
    return m_orbels ? int(m_orbels->size()) : 0;
}

QVariant OrbelTableDataSource::value(const QString& column, int row) const
{
    if (column != titleColumn)
        return unknownColumn;
    return m_orbels->at(row)->title();
}

void OrbelTableDataSource::setValue(const QVariant& value, const QString& column, int row)
{
    if (column == titleColumn)
        m_orbels->at(row)->setTitle(value.toString());
}

const void* OrbelTableDataSource::rowIdentity(int row) const
{
    return m_orbels->at(row).get();
}

void OrbelTableDataSource::addOrbel()
{
    if (m_orbels)
        m_orbels->append(std::make_shared<Orbel>());
}

OrbelList OrbelTableDataSource::orbelsAt(const RowIndexSet& rows) const
{
    OrbelList orbels;
    for (const int row : rows) {
        if (row >= 0 && row < rowCount())
            orbels.append(m_orbels->at(row));
    }
    return orbels;
}

void OrbelTableDataSource::removeOrbels(const RowIndexSet& rows)
{
    // Collected first, so that every row means its position before anything went away.
    for (const auto& orbel : orbelsAt(rows))
        m_orbels->removeOne(orbel);
}

void OrbelTableDataSource::combineOrbels(const RowIndexSet& rows)
{
    const OrbelList merged = orbelsAt(rows);
    if (merged.size() < 2)
        return;
    auto combined = std::make_shared<Orbel>();
    QStringList titles;
    for (const auto& orbel : merged) {
        titles.append(orbel->title());
        for (const auto& link : *orbel->links())
            combined->links()->append(Link::copyOf(*link));
    }
    removeOrbels(rows);
    combined->setTitle(titles.join(QLatin1Char('+')));
    m_orbels->append(combined);
}
