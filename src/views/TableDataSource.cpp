/*
 * Asks the subclass for each row's identity in turn; an empty table gives an empty list.
 */
#include "views/TableDataSource.h"

const QString TableDataSource::unknownColumn = QStringLiteral("Unknown column");

QList<const void*> TableDataSource::rowIdentities() const
{
    QList<const void*> identities;
    const int rows = rowCount();
    identities.reserve(rows);
    for (int row = 0; row < rows; ++row)
        identities.append(rowIdentity(row));
    return identities;
}
