#pragma once

#include <QHash>
#include <QList>
#include <QTableView>

// A table of the main window that works from the keyboard as well as with the mouse. Tab leaves the
// table for the window's next control (arrow keys move between cells); Enter or F2 edits the current cell,
// or on a cell that cannot be edited (a picture) the first one of its row that can;
// Delete or Backspace asks to remove the selected rows and Insert or Ctrl+Return to add one. Coming in
// or moving with the keyboard, or coming back with the window, selects the current row, so what is marked
// is what a command acts on.
// The columns share the table's width in the proportions they have, which the user can change by
// dragging a column's edge; a column of fixed width keeps its width and takes no share.
class EditableTableView : public QTableView
{
    Q_OBJECT

public:
    explicit EditableTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // Gives column that width for good, outside the shares of the others.
    void setFixedColumnWidth(int column, int width);

Q_SIGNALS:
    void addRequested();
    void removeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addFromKeyboard();
    // The first cell of row that can be edited; the row's first cell when none can.
    QModelIndex firstEditableCell(int row) const;
    // The cell Enter and F2 edit: the current one, or the first editable cell of its row; none when the
    // row has none.
    QModelIndex editableCell() const;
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
};
