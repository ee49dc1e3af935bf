#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <set>

// The rows of a table, always walked in ascending order whatever order the user selected them in.
using RowIndexSet = std::set<int>;

// What a table asks of the object that feeds it. Columns are told by their identifier; a cell of a column
// the data source does not know shows "Unknown column" and ignores edits.
class TableDataSource
{
public:
    static const QString unknownColumn;

    virtual ~TableDataSource() = default;

    virtual int rowCount() const = 0;
    // The value shown in the cell; row must lie within the list.
    virtual QVariant value(const QString& column, int row) const = 0;
    // An edit of the cell, taken as the table delivers it.
    virtual void setValue(const QVariant& value, const QString& column, int row) = 0;
    // The identity of the object at row: lets a table follow rows that moved, appeared or went away
    // between two reloads.
    virtual const void* rowIdentity(int row) const = 0;
    // Every row's identity, in row order.
    QList<const void*> rowIdentities() const;

protected:
    TableDataSource() = default;
    TableDataSource(const TableDataSource&) = default;
    TableDataSource& operator=(const TableDataSource&) = default;
};
