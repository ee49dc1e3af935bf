/*
 * Walks rows from highest to lowest and grows the current run downward while the next row sits
 * just below its first row; {2,3,7} with 8 rows gives (7,1) then (2,2).
 */
#include "views/RowIndexSet.h"

QList<RowRange> rowRangesFromLast(const RowIndexSet& rows, int rowCount)
{
    QList<RowRange> ranges;
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        if (*row < 0 || *row >= rowCount)
            continue;
        if (!ranges.isEmpty() && ranges.last().first == *row + 1) {
            --ranges.last().first;
            ++ranges.last().count;
        } else {
            ranges.append({*row, 1});
        }
    }
    return ranges;
}
