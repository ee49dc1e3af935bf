/*
 * Shows one orbel's link list as a three-column table. Insertions, removals and moves go to the
 * PageDocument inside the matching begin/end model calls, so attached views and selections follow
 * each row as it changes. Reads go through link(), which checks the row, so data, flags and
 * setData never index outside the list. A typed value goes through setData to the installed
 * handler or to setText, and only setText writes the link and marks the document. Any document
 * edit also refreshes the whole icon column, since it may have changed an icon.
 */
#include "views/LinkListModel.h"

#include "model/LinkAddress.h"
#include "model/PageDocument.h"
#include "model/ProfileText.h"
#include "views/LinkMimeData.h"
#include "views/RowDrag.h"
#include "views/UriList.h"

#include <QApplication>
#include <QIcon>
#include <QMimeData>
#include <QPixmap>
#include <QStyle>

LinkListModel::LinkListModel(PageDocument& document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document)
{
    // Connected for the model's lifetime; the document must outlive the model, so no disconnect is
    // needed.
    connect(&m_document, &PageDocument::edited, this, &LinkListModel::iconsMayHaveChanged);
}

int LinkListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent gets zero rows, as a flat table requires; with no orbel the list is never
    // touched.
    return parent.isValid() || !m_orbel ? 0 : int(m_orbel->links()->size());
}

int LinkListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

void LinkListModel::setOrbel(std::shared_ptr<Orbel> orbel)
{
    // Pointers are compared, so showing the same orbel object again causes no reset and keeps the
    // views' selection.
    if (orbel == m_orbel)
        return;
    beginResetModel();
    m_orbel = std::move(orbel);
    endResetModel();
}

std::shared_ptr<Link> LinkListModel::link(int row) const
{
    // Because rowCount() is 0 without an orbel, m_orbel is only dereferenced when it is set.
    return row >= 0 && row < rowCount() ? m_orbel->links()->at(row) : nullptr;
}

bool LinkListModel::isCell(const QModelIndex& index) const
{
    // Asked about no cell at all, as views and the model tester do, the model answers without a warning.
    return index.isValid() && checkIndex(index);
}

QVariant LinkListModel::data(const QModelIndex& index, int role) const
{
    // A foreign or stale index gives a null link here, and every role then answers with an empty
    // QVariant.
    const auto shown = isCell(index) ? link(index.row()) : nullptr;
    if (!shown)
        return {};
    switch (index.column()) {
    case IconColumn:
        return iconData(*shown, role);
    case TitleColumn:
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(shown->title()) : QVariant();
    default:
        // The address column falls to the default branch, and so would any column past UrlColumn.
        return addressData(*shown, role);
    }
}

QVariant LinkListModel::iconData(const Link& link, int role) const
{
    if (role != Qt::DecorationRole || link.icon().isNull())
        return {};
    // The view draws the icon at its own small size from the one picture the link holds.
    return QIcon(QPixmap::fromImage(link.icon()));
}

QVariant LinkListModel::addressData(const Link& link, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return link.url();
    case Qt::DecorationRole:
        // The warning mark and the tooltip below appear only when LinkAddress::opens rejects the
        // address; an address it accepts gets neither.
        if (!LinkAddress::opens(link.url()))
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    case Qt::ToolTipRole:
        if (!LinkAddress::opens(link.url()))
            return tr("The page shows this address as plain text: it is no address a browser can open.");
        return {};
    default:
        return {};
    }
}

void LinkListModel::iconsMayHaveChanged()
{
    // With no rows, index(0, …) would be invalid, so nothing is emitted.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, IconColumn), index(rowCount() - 1, IconColumn), {Qt::DecorationRole});
}

bool LinkListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const auto edited = isCell(index) ? link(index.row()) : nullptr;
    if (!edited || role != Qt::EditRole)
        return false;
    // Control characters typed or pasted into a cell do not reach the link.
    const QString text = ProfileText::enteredText(value.toString());
    // The icon column is not editable, which matches flags(), so any value for it is refused.
    if (index.column() == IconColumn)
        return false;
    // A value committed unchanged still reports success but emits no cellEdited and reaches no
    // handler, so it leaves no entry in the history.
    if (text == data(index, role).toString())
        return true;
    if (m_textEditHandler)
        m_textEditHandler(index, text);
    else
        setText(index.row(), index.column(), text);
    // Emitted after either way of applying the text, so listeners see the cell already updated
    // unless the handler defers it.
    Q_EMIT cellEdited(index);
    return true;
}

void LinkListModel::setText(int row, int column, const QString& text)
{
    const auto edited = link(row);
    const QModelIndex cell = index(row, column);
    // Comparing with the current EditRole text means replaying an edit that is already in place
    // neither signals nor marks the document modified.
    if (!edited || !cell.isValid() || data(cell, Qt::EditRole).toString() == text)
        return;
    if (column == TitleColumn)
        edited->setTitle(text);
    else
        edited->setUrl(text);
    // The address decides the mark and the tooltip as well.
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole, Qt::DecorationRole, Qt::ToolTipRole});
    m_document.markModified();
}

int LinkListModel::rowOf(const Link* link) const
{
    if (!m_orbel || !link)
        return -1;
    const LinkList& links = *m_orbel->links();
    for (qsizetype row = 0; row < links.size(); ++row) {
        // Identity, not equality: two links with the same title and address are still told apart.
        // The search is linear in the list's length.
        if (links.at(row).get() == link)
            return int(row);
    }
    return -1;
}

Qt::ItemFlags LinkListModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    if (index.column() == IconColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

Qt::DropActions LinkListModel::supportedDragActions() const
{
    // Moved within the table or to another orbel; copied to another orbel.
    return Qt::MoveAction | Qt::CopyAction;
}

QVariant LinkListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == IconColumn && role == Qt::ToolTipRole)
        return tr("Icon");
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section == IconColumn)
            return QString();
        if (section == TitleColumn)
            return tr("Title");
        if (section == UrlColumn)
            return tr("Web Address");
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

QStringList LinkListModel::mimeTypes() const
{
    return {RowDrag::mimeType, LinkMimeData::mimeType, UriList::mimeType, QStringLiteral("text/plain"),
            QStringLiteral("text/html")};
}

QMimeData* LinkListModel::mimeData(const QModelIndexList& indexes) const
{
    // A null row drag, for example from an empty selection, means no drag data at all.
    const std::unique_ptr<QMimeData> rowDrag(RowDrag::mimeData(indexes));
    if (!rowDrag)
        return nullptr;
    LinkList links;
    for (const int row : RowDrag::rows(*rowDrag)) {
        // Rows that no longer hold a link are skipped rather than sent as nulls.
        if (const auto dragged = link(row))
            links.append(dragged);
    }
    std::unique_ptr<QMimeData> data = LinkMimeData::fromLinks(links);
    // The row format is copied in beside the link formats so a drop inside the table can move the
    // rows instead of adding copies.
    data->setData(RowDrag::mimeType, rowDrag->data(RowDrag::mimeType));
    // The view that asked owns the data from here on.
    return data.release();
}

void LinkListModel::addLink(const QString& title, const QString& url, const QImage& icon,
                            const QString& iconFilename)
{
    // rowCount() as the row appends; insertLinks accepts row == rowCount().
    insertLinks(rowCount(), {Orbel::newLink(title, url, icon, iconFilename)});
}

void LinkListModel::insertLinks(int row, const LinkList& links)
{
    if (!m_orbel || links.isEmpty() || row < 0 || row > rowCount())
        return;
    // Example: three rows and two new links at row 3 announce rows 3 to 4 before the document
    // changes.
    beginInsertRows({}, row, row + int(links.size()) - 1);
    m_document.insertLinks(*m_orbel, row, links);
    endInsertRows();
}

LinkList LinkListModel::removeLinks(const RowIndexSet& rows)
{
    LinkList removed;
    if (!m_orbel)
        return removed;
    for (const RowRange& range : rowRangesFromLast(rows, rowCount())) {
        beginRemoveRows({}, range.first, range.first + range.count - 1);
        // Each range's links go in front of those already taken, so when the ranges come from the
        // end backwards the result is in list order, and the rows still to be removed keep their
        // numbers.
        removed = m_document.takeLinks(*m_orbel, range.first, range.count) + removed;
        endRemoveRows();
    }
    return removed;
}

void LinkListModel::arrangeLinks(const LinkList& order)
{
    if (!m_orbel)
        return;
    for (int place = 0; place < order.size(); ++place) {
        // Each link comes up to its place from below: the ones placed before it stay where they are.
        const int row = rowOf(order.at(place).get());
        // Example: list A B C, order C A. C at row 2 moves to 0, giving C A B; A is then at 1,
        // which is its place, so it is skipped.
        if (row <= place)
            continue;
        beginMoveRows({}, row, row, {}, place);
        m_document.moveLink(*m_orbel, row, place);
        endMoveRows();
    }
}
