#include "views/OrbelTableDataSource.h"

#include <QStringList>

const QString OrbelTableDataSource::titleColumn = QStringLiteral("Title");

int OrbelTableDataSource::numberOfRowsInTableView() const
{
    return m_rizava ? int(m_rizava->size()) : 0;
}

QVariant OrbelTableDataSource::tableView(const QString& column, int row) const
{
    if (column != titleColumn)
        return unknownColumn;
    return m_rizava->at(row)->title();
}

void OrbelTableDataSource::tableView(const QVariant& value, const QString& column, int row)
{
    if (column == titleColumn)
        m_rizava->at(row)->setTitle(value.toString());
}

const void* OrbelTableDataSource::rowIdentity(int row) const
{
    return m_rizava->at(row).get();
}

void OrbelTableDataSource::addOrbel()
{
    if (m_rizava)
        m_rizava->append(std::make_shared<Orbel>());
}

OrbelList OrbelTableDataSource::orbelsAt(const RowIndexSet& rows) const
{
    OrbelList orbels;
    for (const int row : rows) {
        if (row >= 0 && row < numberOfRowsInTableView())
            orbels.append(m_rizava->at(row));
    }
    return orbels;
}

void OrbelTableDataSource::removeRizava(const RowIndexSet& rows)
{
    // Collected first, so that every row means its position before anything went away.
    for (const auto& orbel : orbelsAt(rows))
        m_rizava->removeOne(orbel);
}

void OrbelTableDataSource::combineRizava(const RowIndexSet& rows)
{
    const OrbelList merged = orbelsAt(rows);
    if (merged.size() < 2)
        return;
    auto combined = std::make_shared<Orbel>();
    QStringList titles;
    for (const auto& orbel : merged) {
        titles.append(orbel->title());
        for (const auto& link : *orbel->links())
            combined->links()->append(Link::LinkWithLink(*link));
    }
    removeRizava(rows);
    combined->setTitle(titles.join(QLatin1Char('+')));
    m_rizava->append(combined);
}
