/*
 * Encodes dragged rows under the private format as Latin-1 decimal row numbers separated by
 * spaces, and reads them back, dropping anything that does not parse.
 */
#include "views/RowDrag.h"

#include <QMimeData>

const QString RowDrag::mimeType = QStringLiteral("application/x-rizava-rows");

QMimeData* RowDrag::mimeData(const QModelIndexList& indexes)
{
    // The set merges the several columns of one row and sorts the rows: indexes in rows 3, 1, 3
    // give "1 3".
    RowIndexSet rows;
    for (const QModelIndex& index : indexes) {
        if (index.isValid())
            rows.insert(index.row());
    }
    if (rows.empty())
        return nullptr;
    QStringList numbers;
    for (const int row : rows)
        numbers.append(QString::number(row));
    auto* data = new QMimeData;
    data->setData(mimeType, numbers.join(QLatin1Char(' ')).toLatin1());
    return data;
}

RowIndexSet RowDrag::rows(const QMimeData& mimeData)
{
    RowIndexSet rows;
    if (!mimeData.hasFormat(mimeType))
        return rows;
    for (const QByteArray& number : mimeData.data(mimeType).split(' ')) {
        bool ok = false;
        const int row = number.toInt(&ok);
        // Pieces that are empty, not numbers or negative are skipped.
        if (ok && row >= 0)
            rows.insert(row);
    }
    return rows;
}
