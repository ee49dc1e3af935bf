#include "views/EditableTableView.h"

#include "views/RowDrag.h"

#include <QDrag>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

EditableTableView::EditableTableView(QWidget* parent) : QTableView(parent)
{
    // Tab belongs to the window: a table that kept it would trap the keyboard once it had rows.
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &EditableTableView::keepColumnShare);
    connect(horizontalHeader(), &QHeaderView::sectionCountChanged, this, &EditableTableView::shareColumns);
    // A press on a selected row and a move drag the selected rows; the drops are this view's own.
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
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
    if (modifiers == Qt::NoModifier && key == Qt::Key_Delete) {
        Q_EMIT removeRequested();
    } else if ((modifiers == Qt::NoModifier && key == Qt::Key_Insert) ||
               (modifiers == Qt::ControlModifier && enter)) {
        Q_EMIT addRequested();
    } else if (modifiers == Qt::NoModifier && enter && currentIndex().isValid() &&
               currentIndex().flags().testFlag(Qt::ItemIsEditable)) {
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
    // The view makes a row current on the way in without selecting it; a keyboard user would then see a
    // mark that no command acts on. Coming back with the window or by a click selects nothing by itself.
    const Qt::FocusReason reason = event->reason();
    const bool byKeyboard =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    if (!byKeyboard || !selectionModel() || selectionModel()->hasSelection())
        return;
    if (currentIndex().isValid())
        selectionModel()->select(currentIndex(),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void EditableTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    applyColumnShares();
}

void EditableTableView::shareColumns()
{
    const int count = horizontalHeader()->count();
    m_columnShares = QList<qreal>(count > 1 ? count - 1 : 0, count > 0 ? 1.0 / count : 0.0);
    applyColumnShares();
}

void EditableTableView::keepColumnShare(int column, int, int newWidth)
{
    const int width = viewport()->width();
    if (m_applyingShares || column >= m_columnShares.size() || width <= 0)
        return;
    m_columnShares[column] = qreal(newWidth) / width;
}

void EditableTableView::applyColumnShares()
{
    const int width = viewport()->width();
    if (width <= 0)
        return;
    m_applyingShares = true;
    for (int column = 0; column < m_columnShares.size(); ++column)
        horizontalHeader()->resizeSection(column, qRound(m_columnShares.at(column) * width));
    m_applyingShares = false;
}

void EditableTableView::startDrag(Qt::DropActions supportedActions)
{
    // The drop's receiver makes the change; the view removes nothing after the drag, whatever the action.
    QMimeData* data = model() ? model()->mimeData(selectionModel()->selectedRows()) : nullptr;
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(supportedActions, Qt::MoveAction);
}

EditableTableView::RowDrop EditableTableView::rowDropAt(const QDropEvent& event) const
{
    RowDrop drop;
    const QObject* source = event.source();
    // Drags of the window's tables start at the table itself (startDrag).
    const bool own = source == this;
    const bool fromSource = m_rowDropSource && source == m_rowDropSource.data();
    if (!model() || (!own && !fromSource))
        return drop;
    drop.rows = RowDrag::rows(*event.mimeData());
    if (drop.rows.empty())
        return drop;
    const QPoint position = event.position().toPoint();
    const QModelIndex under = indexAt(position);
    drop.own = own;
    if (own) {
        const bool lowerHalf = under.isValid() && position.y() > visualRect(under).center().y();
        drop.row = under.isValid() ? under.row() + (lowerHalf ? 1 : 0) : model()->rowCount();
    } else {
        drop.row = under.isValid() ? under.row() : -1;
        drop.copy =
            event.modifiers().testFlag(Qt::ControlModifier) || event.proposedAction() == Qt::CopyAction;
    }
    return drop;
}

bool EditableTableView::rowDragUpdated(QDropEvent* event)
{
    const RowDrop drop = rowDropAt(*event);
    const bool changed = drop.row != m_dropMark.row || drop.own != m_dropMark.own;
    m_dropMark = drop;
    if (changed)
        viewport()->update();
    if (drop.row < 0) {
        event->ignore();
        return false;
    }
    const Qt::DropAction action = drop.copy ? Qt::CopyAction : Qt::MoveAction;
    if (!event->possibleActions().testFlag(action)) {
        event->ignore();
        return false;
    }
    event->setDropAction(action);
    event->accept();
    return true;
}

void EditableTableView::dragEnterEvent(QDragEnterEvent* event)
{
    // Taken on entering as long as it is rows this table can take somewhere; where is for the moves.
    if (rowDropAt(*event).rows.empty()) {
        event->ignore();
        return;
    }
    rowDragUpdated(event);
    event->accept();
}

void EditableTableView::dragMoveEvent(QDragMoveEvent* event)
{
    rowDragUpdated(event);
}

void EditableTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    clearDropMark();
    event->accept();
}

void EditableTableView::dropEvent(QDropEvent* event)
{
    const bool taken = rowDragUpdated(event);
    const RowDrop drop = m_dropMark;
    clearDropMark();
    if (!taken)
        return;
    if (drop.own)
        Q_EMIT rowsMoved(drop.rows, drop.row);
    else
        Q_EMIT rowsDroppedOn(drop.rows, drop.row, drop.copy);
}

void EditableTableView::clearDropMark()
{
    m_dropMark = {};
    viewport()->update();
}

void EditableTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (m_dropMark.row < 0 || !model())
        return;
    // A line between rows where moved rows would go; a frame around the row that would take other rows.
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    const int rows = model()->rowCount();
    const int shownRow = qMin(m_dropMark.row, rows - 1);
    const QRect row = visualRect(model()->index(shownRow, 0))
                          .united(visualRect(model()->index(shownRow, model()->columnCount() - 1)));
    if (!m_dropMark.own) {
        painter.drawRect(row.adjusted(1, 1, -1, -1));
        return;
    }
    const int y = rows == 0 ? 1 : (m_dropMark.row >= rows ? row.bottom() : row.top() + 1);
    painter.drawLine(0, y, viewport()->width(), y);
}
