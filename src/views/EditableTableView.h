#pragma once

#include <QList>
#include <QTableView>

// A table of the main window that works from the keyboard as well as with the mouse. Tab leaves the
// table for the window's next control (arrow keys move between cells); Enter or F2 edits the current cell;
// Delete or Backspace asks to remove the selected rows and Insert or Ctrl+Return to add one. Coming in
// or moving with the keyboard, or coming back with the window, selects the current row, so what is marked
// is what a command acts on.
// The columns share the table's width in the proportions they have, which the user can change by
// dragging a column's edge.
class EditableTableView : public QTableView
{
    Q_OBJECT

public:
    explicit EditableTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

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
    void shareColumns();
    void keepColumnShare(int column, int oldWidth, int newWidth);
    void applyColumnShares();

    // The part of the width each column but the last takes; the last column takes the rest.
    QList<qreal> m_columnShares;
    bool m_applyingShares = false;
};
