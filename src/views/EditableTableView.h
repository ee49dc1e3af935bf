#pragma once

#include "views/RowIndexSet.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTableView>

// A table of the main window that works from the keyboard as well as with the mouse. Tab leaves the
// table for the window's next control (arrow keys move between cells); Enter or F2 edits the current cell,
// or on a cell that cannot be edited (a picture) the first one of its row that can; Delete asks to remove
// the selected rows and Insert or Ctrl+Return to add one; Backspace belongs to the search by typing.
// Coming in or moving with the keyboard, or coming back with the window, selects the current row, so what
// is marked is what a command acts on; Shift with a moving key extends the selection, Ctrl moves the
// current row alone and Ctrl+Space selects or deselects it. The selected rows can be dragged to another
// place in the table, and rows of another table of the window dropped on a row. The columns share the
// table's width in the proportions they have, which the user can change by dragging a column's edge; a
// column of fixed width keeps its width and takes no share.
class EditableTableView : public QTableView
{
    Q_OBJECT

public:
    explicit EditableTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // Gives column that width for good, outside the shares of the others.
    void setFixedColumnWidth(int column, int width);
    // The table whose rows may be dropped on a row of this one; none by default.
    void setRowDropSource(QWidget* source) { m_rowDropSource = source; }
    // The first cell of row that can be edited; the row's first cell when none can.
    QModelIndex firstEditableCell(int row) const;

Q_SIGNALS:
    void addRequested();
    void removeRequested();
    // The selected rows dragged to before target (the row count: after the last row).
    void rowsMoved(const RowIndexSet& rows, int target);
    // Rows of the row drop source dropped on row; copy when the user asked for a copy (Ctrl held).
    void rowsDroppedOn(const RowIndexSet& rows, int row, bool copy);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // Rows of this window's tables; any other drag is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The cell Enter and F2 edit: the current one, or the first editable cell of its row; none when the
    // row has none.
    QModelIndex editableCell() const;
    // Where dropped rows would go: between rows for this table's own, on a row for the source's.
    struct RowDrop
    {
        RowIndexSet rows;
        int row = -1;
        bool own = false;
        bool copy = false;
    };
    RowDrop rowDropAt(const QDropEvent& event) const;
    // Answers the drag of rows; false when the table does not take it here.
    bool rowDragUpdated(QDropEvent* event);
    void clearDropMark();
    void shareColumns();
    void keepColumnShare(int column, int oldWidth, int newWidth);
    void applyColumnShares();
    // The width the columns of no fixed width share.
    int sharedWidth() const;

    // The part of the shared width each column but the last takes; the last column takes the rest.
    // Fixed columns have a share of 0 here.
    QList<qreal> m_columnShares;
    QHash<int, int> m_fixedWidths;
    bool m_applyingShares = false;
    QPointer<QWidget> m_rowDropSource;
    // The drop the dragged rows would make now; no row while none.
    RowDrop m_dropMark;
};
