#pragma once

#include "views/RowIndexSet.h"

#include <QList>
#include <QPointer>
#include <QTableView>

// A table of the main window that works from the keyboard as well as with the mouse. Tab leaves the
// table for the window's next control (arrow keys move between cells); Enter or F2 edits the current cell;
// Delete asks to remove the selected rows and Insert or Ctrl+Return to add one; Backspace belongs to the
// search by typing. Coming in with the keyboard selects the current row, so what is marked is what a
// command acts on; Shift with a moving key extends the selection, Ctrl moves the current row alone and
// Ctrl+Space selects or deselects it. The selected rows can be dragged to another place in the table, and
// rows of another table of the window dropped on a row. The columns share the table's width in the
// proportions they have, which the user can change by dragging a column's edge.
class EditableTableView : public QTableView
{
    Q_OBJECT

public:
    explicit EditableTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // The table whose rows may be dropped on a row of this one; none by default.
    void setRowDropSource(QWidget* source) { m_rowDropSource = source; }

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

    // The part of the width each column but the last takes; the last column takes the rest.
    QList<qreal> m_columnShares;
    bool m_applyingShares = false;
    QPointer<QWidget> m_rowDropSource;
    // The drop the dragged rows would make now; no row while none.
    RowDrop m_dropMark;
};
