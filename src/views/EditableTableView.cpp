#include "views/EditableTableView.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>

EditableTableView::EditableTableView(QWidget* parent) : QTableView(parent)
{
    // Tab belongs to the window: a table that kept it would trap the keyboard once it had rows.
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &EditableTableView::keepColumnShare);
    connect(horizontalHeader(), &QHeaderView::sectionCountChanged, this, &EditableTableView::shareColumns);
}

void EditableTableView::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    shareColumns();
}

void EditableTableView::keyPressEvent(QKeyEvent* event)
{
    if (state() == EditingState) {
        QTableView::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
        Q_EMIT removeRequested();
    } else if ((modifiers == Qt::NoModifier && key == Qt::Key_Insert) ||
               (modifiers == Qt::ControlModifier && enter)) {
        addFromKeyboard();
    } else if (modifiers == Qt::NoModifier && (enter || key == Qt::Key_F2) && editableCell().isValid()) {
        setCurrentIndex(editableCell());
        edit(currentIndex());
    } else {
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void EditableTableView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // The view makes a row current on the way in without selecting it, by the keyboard or as the window
    // comes back from an alert or a panel; the user would then see a mark that no command acts on. A
    // click selects what it chooses by itself.
    if (event->reason() == Qt::MouseFocusReason || !selectionModel() || selectionModel()->hasSelection())
        return;
    if (currentIndex().isValid())
        selectionModel()->select(currentIndex(),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QItemSelectionModel::SelectionFlags EditableTableView::selectionCommand(const QModelIndex& index,
                                                                        const QEvent* event) const
{
    // Ctrl with a moving key would move the current row away from the selection.
    if (event && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (modifiers == Qt::ControlModifier)
                return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
            break;
        default:
            break;
        }
    }
    return QTableView::selectionCommand(index, event);
}

void EditableTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    applyColumnShares();
}

void EditableTableView::setFixedColumnWidth(int column, int width)
{
    m_fixedWidths.insert(column, width);
    horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
    shareColumns();
}

void EditableTableView::shareColumns()
{
    const int count = horizontalHeader()->count();
    int sharing = 0;
    for (int column = 0; column < count; ++column)
        sharing += m_fixedWidths.contains(column) ? 0 : 1;
    m_columnShares = QList<qreal>(count > 1 ? count - 1 : 0, sharing > 0 ? 1.0 / sharing : 0.0);
    for (int column = 0; column < m_columnShares.size(); ++column) {
        if (m_fixedWidths.contains(column))
            m_columnShares[column] = 0.0;
    }
    applyColumnShares();
}

int EditableTableView::sharedWidth() const
{
    int fixed = 0;
    for (auto it = m_fixedWidths.cbegin(); it != m_fixedWidths.cend(); ++it)
        fixed += it.key() < horizontalHeader()->count() ? it.value() : 0;
    return viewport()->width() - fixed;
}

void EditableTableView::keepColumnShare(int column, int, int newWidth)
{
    const int width = sharedWidth();
    if (m_applyingShares || column >= m_columnShares.size() || m_fixedWidths.contains(column) || width <= 0)
        return;
    m_columnShares[column] = qreal(newWidth) / width;
}

void EditableTableView::applyColumnShares()
{
    const int width = sharedWidth();
    if (width <= 0)
        return;
    m_applyingShares = true;
    for (int column = 0; column < m_columnShares.size(); ++column) {
        const int fixed = m_fixedWidths.value(column, -1);
        horizontalHeader()->resizeSection(column,
                                          fixed >= 0 ? fixed : qRound(m_columnShares.at(column) * width));
    }
    m_applyingShares = false;
}

void EditableTableView::addFromKeyboard()
{
    const int before = model() ? model()->rowCount() : 0;
    Q_EMIT addRequested();
    // The row just added (rows are appended) becomes the selected one, so that F2 or Enter renames it at
    // once: a keyboard user has no other quick way to reach it.
    // Set directly: selectRow() would follow the Ctrl still held for Ctrl+Return and add to the selection.
    if (model() && model()->rowCount() > before)
        selectionModel()->setCurrentIndex(firstEditableCell(model()->rowCount() - 1),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QModelIndex EditableTableView::firstEditableCell(int row) const
{
    for (int column = 0; model() && column < model()->columnCount(); ++column) {
        const QModelIndex cell = model()->index(row, column);
        if (cell.flags().testFlag(Qt::ItemIsEditable))
            return cell;
    }
    return model() ? model()->index(row, 0) : QModelIndex();
}

QModelIndex EditableTableView::editableCell() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.flags().testFlag(Qt::ItemIsEditable))
        return current;
    const QModelIndex first = firstEditableCell(current.row());
    return first.flags().testFlag(Qt::ItemIsEditable) ? first : QModelIndex();
}
