#pragma once

#include "views/TableDataSource.h"

#include <QAbstractTableModel>
#include <QList>

// The Qt face of a table data source. Like a table that shows what its data source had at the last
// reload, the model keeps the rows' identities from then: reloadData() compares them with the data
// source's list and reports removed and inserted rows as such, so a selection of rows that stayed is kept.
class DataSourceTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString identifier;
        QString header;
    };

    DataSourceTableModel(TableDataSource& dataSource, QList<Column> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Brings the rows in line with the data source's list.
    void reloadData();

Q_SIGNALS:
    // The user changed a cell to a new value: an edit of the document itself.
    void cellEdited(int row, const QString& column);

private:
    bool isCell(const QModelIndex& index) const;
    int dataSourceRow(int row) const;
    void removeVanishedRows(const QList<const void*>& current);
    bool insertNewRows(const QList<const void*>& current);

    TableDataSource& m_dataSource;
    QList<Column> m_columns;
    QList<const void*> m_rows;
};
