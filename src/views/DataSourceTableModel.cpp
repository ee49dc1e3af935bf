#include "views/DataSourceTableModel.h"

#include <QScopedValueRollback>
#include <algorithm>

DataSourceTableModel::DataSourceTableModel(TableDataSource& dataSource, QList<Column> columns,
                                           QObject* parent)
    : QAbstractTableModel(parent), m_dataSource(dataSource), m_columns(std::move(columns)),
      m_rows(dataSource.rowIdentities())
{}

int DataSourceTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DataSourceTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

bool DataSourceTableModel::isCell(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.row() < m_rows.size() &&
           index.column() < m_columns.size();
}

int DataSourceTableModel::dataSourceRow(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return -1;
    if (row < m_dataSource.rowCount() && m_dataSource.rowIdentity(row) == m_rows.at(row))
        return row;
    // Between a command and the reload that follows it a row may sit elsewhere, or be gone.
    return int(m_dataSource.rowIdentities().indexOf(m_rows.at(row)));
}

QVariant DataSourceTableModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int row = dataSourceRow(index.row());
    if (row < 0)
        return {};
    return m_dataSource.value(m_columns.at(index.column()).identifier, row);
}

bool DataSourceTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isCell(index) || role != Qt::EditRole)
        return false;
    const int row = dataSourceRow(index.row());
    if (row < 0)
        return false;
    const QString column = m_columns.at(index.column()).identifier;
    // A cell committed with the value it showed is no edit: the document stays exactly as it was.
    if (value.toString() == m_dataSource.value(column, row).toString())
        return true;
    m_dataSource.setValue(value, column, row);
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    Q_EMIT cellEdited(index.row(), column);
    return true;
}

Qt::ItemFlags DataSourceTableModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

QVariant DataSourceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns.at(section).header;
}

void DataSourceTableModel::reloadData()
{
    // Views and selections hear of each removed or inserted row while it happens, and what they run may
    // ask for a reload. A reload inside a reload would change the rows under the outer one; it is done
    // afterwards instead.
    if (m_reloading) {
        m_reloadAgain = true;
        return;
    }
    const QScopedValueRollback reloading(m_reloading, true);
    do {
        m_reloadAgain = false;
        bringRowsInLine();
    } while (m_reloadAgain);
}

void DataSourceTableModel::bringRowsInLine()
{
    const QList<const void*> current = m_dataSource.rowIdentities();
    removeVanishedRows(current);
    if (!insertNewRows(current)) {
        // Rows that changed places: nothing finer than a reset describes that.
        beginResetModel();
        m_rows = current;
        endResetModel();
        return;
    }
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_columns.size()) - 1),
                           {Qt::DisplayRole, Qt::EditRole});
}

void DataSourceTableModel::removeVanishedRows(const QList<const void*>& current)
{
    for (int last = int(m_rows.size()) - 1; last >= 0; --last) {
        if (current.contains(m_rows.at(last)))
            continue;
        int first = last;
        while (first > 0 && !current.contains(m_rows.at(first - 1)))
            --first;
        beginRemoveRows({}, first, last);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }
}

bool DataSourceTableModel::insertNewRows(const QList<const void*>& current)
{
    // What remains must appear in the same order in the current list; new rows are inserted around it.
    for (int row = 0; row < current.size(); ++row) {
        if (row < m_rows.size() && m_rows.at(row) == current.at(row))
            continue;
        if (m_rows.contains(current.at(row)))
            return false;
        beginInsertRows({}, row, row);
        m_rows.insert(row, current.at(row));
        endInsertRows();
    }
    // std::equal rather than QList's ==, which hands memcmp a null pointer for empty lists.
    return std::equal(m_rows.cbegin(), m_rows.cend(), current.cbegin(), current.cend());
}
