#pragma once

#include <QList>
#include <set>

// The rows of a table, always walked in ascending order whatever order the user selected them in.
using RowIndexSet = std::set<int>;

// A run of neighbouring rows.
struct RowRange
{
    int first = 0;
    int count = 0;
};

// The runs that rows make among the first rowCount rows, the last run first: removed in that order, each
// run keeps its place while the runs after it go. Rows outside the list are left out.
QList<RowRange> rowRangesFromLast(const RowIndexSet& rows, int rowCount);
