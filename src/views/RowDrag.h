#pragma once

#include "views/RowIndexSet.h"

#include <QModelIndexList>
#include <QString>

class QMimeData;

// Rows dragged from one of the window's tables to a table of the same window: the private drag format
// names the rows, and the drop's source says which table they came from.
namespace RowDrag {

extern const QString mimeType;

// The drag of the rows of indexes; null when there are none.
QMimeData* mimeData(const QModelIndexList& indexes);
// The rows a drag of this window's tables carries; none for any other drag.
RowIndexSet rows(const QMimeData& mimeData);

} // namespace RowDrag
