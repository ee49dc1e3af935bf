/*
 * Presents the current profile's orbels as a one-column table of titles, asking the document for
 * the profile on every call, so nothing is cached and a replaced profile shows at once. Each
 * change to the list is wrapped in Qt's begin/end row notifications around the matching document
 * call, so views and selections follow each row. Replacing the profile resets the model instead.
 * Edited titles are cleaned first and then go either to the text edit handler or to setTitle.
 */
#include "views/OrbelListModel.h"

#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "model/ProfileText.h"
#include "views/RowDrag.h"

OrbelListModel::OrbelListModel(PageDocument& document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document)
{
    // The reset starts while the old profile is still current and ends once the new one is in
    // place, so views never read a list halfway through the switch.
    connect(&document, &PageDocument::profileAboutToBeReplaced, this, &OrbelListModel::beginResetModel);
    connect(&document, &PageDocument::profileReplaced, this, &OrbelListModel::endResetModel);
}

std::shared_ptr<OrbelList> OrbelListModel::orbels() const
{
    const auto profile = m_document.profile();
    return profile ? profile->orbels() : nullptr;
}

int OrbelListModel::rowCount(const QModelIndex& parent) const
{
    const auto list = orbels();
    // A valid parent means a child of a cell, which a flat table never has; having no profile also
    // gives zero rows.
    return parent.isValid() || !list ? 0 : int(list->size());
}

int OrbelListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

std::shared_ptr<Orbel> OrbelListModel::orbel(int row) const
{
    const auto list = orbels();
    return list && row >= 0 && row < list->size() ? list->at(row) : nullptr;
}

bool OrbelListModel::isCell(const QModelIndex& index) const
{
    // Asked about no cell at all, as views and the model tester do, the model answers without a warning.
    return index.isValid() && checkIndex(index);
}

QVariant OrbelListModel::data(const QModelIndex& index, int role) const
{
    // An index outside the list, and any role other than display or edit, give an empty QVariant.
    const auto shown = isCell(index) ? orbel(index.row()) : nullptr;
    if (!shown || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return shown->title();
}

bool OrbelListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const auto edited = isCell(index) ? orbel(index.row()) : nullptr;
    if (!edited || role != Qt::EditRole)
        return false;
    // Control characters typed or pasted into a cell do not reach the orbel.
    const QString title = ProfileText::enteredText(value.toString());
    if (title == edited->title())
        return true;
    // When there is a handler, the model changes nothing itself; applying the title is left to the
    // handler.
    if (m_textEditHandler)
        m_textEditHandler(index, title);
    else
        setTitle(index.row(), title);
    return true;
}

void OrbelListModel::setTitle(int row, const QString& title)
{
    const auto edited = orbel(row);
    // An unchanged title emits no dataChanged and leaves the document unmarked.
    if (!edited || edited->title() == title)
        return;
    edited->setTitle(title);
    const QModelIndex cell = index(row, TitleColumn);
    // Both roles are named because data gives the title for both.
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
    m_document.markModified();
}

int OrbelListModel::rowOf(const Orbel* orbel) const
{
    const auto list = orbels();
    if (!list || !orbel)
        return -1;
    // Matches by pointer identity, not by title, so two orbels with equal titles keep distinct
    // rows.
    for (qsizetype row = 0; row < list->size(); ++row) {
        if (list->at(row).get() == orbel)
            return int(row);
    }
    return -1;
}

Qt::ItemFlags OrbelListModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    // Items can be dragged but take no drops themselves.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

QStringList OrbelListModel::mimeTypes() const
{
    return {RowDrag::mimeType};
}

QMimeData* OrbelListModel::mimeData(const QModelIndexList& indexes) const
{
    return RowDrag::mimeData(indexes);
}

Qt::DropActions OrbelListModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

QVariant OrbelListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == TitleColumn)
        return tr("Orbels");
    return QAbstractTableModel::headerData(section, orientation, role);
}

void OrbelListModel::addOrbel()
{
    // Appends at row rowCount(); with no profile, insertOrbels does nothing.
    insertOrbels(rowCount(), {std::make_shared<Orbel>()});
}

void OrbelListModel::insertOrbels(int row, const OrbelList& orbels)
{
    // Row may equal rowCount(), which appends: with 3 rows, rows 0 to 3 are accepted. An empty
    // list is refused because it would announce a range whose last row comes before its first.
    if (!this->orbels() || orbels.isEmpty() || row < 0 || row > rowCount())
        return;
    // For example, row 2 with 3 orbels announces rows 2 to 4.
    beginInsertRows({}, row, row + int(orbels.size()) - 1);
    m_document.insertOrbels(row, orbels);
    endInsertRows();
}

OrbelList OrbelListModel::removeOrbels(const RowIndexSet& rows)
{
    OrbelList removed;
    // With rows {1,2,5} of 6, the runs come as (5,1) and then (1,2). Taking the later run first
    // leaves rows 1 and 2 where they were. Each batch is put in front of the earlier ones, so
    // removed ends as the orbels of rows 1, 2, 5.
    for (const RowRange& range : rowRangesFromLast(rows, rowCount())) {
        beginRemoveRows({}, range.first, range.first + range.count - 1);
        removed = m_document.takeOrbels(range.first, range.count) + removed;
        endRemoveRows();
    }
    return removed;
}

std::shared_ptr<Orbel> OrbelListModel::combineOrbels(const RowIndexSet& rows)
{
    const auto list = orbels();
    // The combination is built from the list before anything is removed; a null result leaves the
    // list untouched.
    const auto combined = list ? OrbelProfile::combination(*list, rows) : nullptr;
    if (combined) {
        removeOrbels(rows);
        // It is appended after the removal, so rowCount() here is the shortened count.
        insertOrbels(rowCount(), {combined});
    }
    return combined;
}

void OrbelListModel::arrangeOrbels(const OrbelList& order)
{
    // With [A,B,C,D] and order [C,A], C moves from row 2 to row 0, giving [C,A,B,D], and A is
    // already at row 1. An orbel not in the list gives -1 and is skipped.
    for (int place = 0; place < order.size(); ++place) {
        // Each orbel comes up to its place from below: the ones placed before it stay where they are.
        const int row = rowOf(order.at(place).get());
        if (row <= place)
            continue;
        // Every move here goes up, and for an upward move Qt's destination is the row the item
        // ends on, so place is passed unchanged.
        beginMoveRows({}, row, row, {}, place);
        m_document.moveOrbel(row, place);
        endMoveRows();
    }
}
