#include "app/PageTables.h"

#include "views/IconControlButton.h"
#include "views/LinkTableView.h"

#include <QItemSelectionModel>
#include <QLabel>

namespace {

RowIndexSet selectedRows(const QTableView& table)
{
    RowIndexSet rows;
    if (const QItemSelectionModel* selection = table.selectionModel()) {
        for (const QModelIndex& index : selection->selectedIndexes())
            rows.insert(index.row());
    }
    return rows;
}

void selectRows(QTableView& table, const RowIndexSet& rows)
{
    QItemSelectionModel* selection = table.selectionModel();
    const QAbstractItemModel* model = table.model();
    if (rows.empty()) {
        // Clearing reports a selection change, which lets go of the links of a removed orbel.
        table.clearSelection();
        selection->clearCurrentIndex();
        return;
    }
    const int lastColumn = model->columnCount() - 1;
    QItemSelection rowsSelection;
    for (const int row : rows)
        rowsSelection.select(model->index(row, 0), model->index(row, lastColumn));
    const QModelIndex first = model->index(*rows.begin(), 0);
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selection->select(rowsSelection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table.scrollTo(first);
}

} // namespace

PageTables::PageTables(PageDocument& document, const Views& views, QObject* parent)
    : QObject(parent), m_views(views), m_orbelModel(new OrbelListModel(document, this)),
      m_linkModel(new LinkListModel(document, this))
{
    orbelTable().setModel(m_orbelModel);
    linkTable().setModel(m_linkModel);
    connect(orbelTable().selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PageTables::followSelection);
    connect(linkTable().selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PageTables::followSelection);
    for (const QAbstractItemModel* model :
         {static_cast<QAbstractItemModel*>(m_orbelModel), static_cast<QAbstractItemModel*>(m_linkModel)}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &PageTables::updateHints);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &PageTables::updateHints);
        connect(model, &QAbstractItemModel::modelReset, this, &PageTables::updateHints);
    }
    updateHints();
}

void PageTables::showProfile()
{
    m_linkModel->setOrbel(nullptr);
    orbelTable().selectionModel()->clearSelection();
    orbelTable().selectRow(0);
    // The icon button follows the new tables too.
    followSelection();
}

RowIndexSet PageTables::selectedOrbelRows() const
{
    return selectedRows(orbelTable());
}

RowIndexSet PageTables::selectedLinkRows() const
{
    return selectedRows(linkTable());
}

void PageTables::followSelection()
{
    const RowIndexSet orbelRows = selectedOrbelRows();
    const auto orbel = orbelRows.size() == 1 ? m_orbelModel->orbel(*orbelRows.begin()) : nullptr;
    if (!orbel)
        linkTable().clearSelection();
    // Another orbel resets the link table, and with it the link table's selection.
    m_linkModel->setOrbel(orbel);

    const RowIndexSet linkRows = selectedLinkRows();
    const auto link = linkRows.size() == 1 ? m_linkModel->link(*linkRows.begin()) : nullptr;
    IconControlButton& button = m_views.iconButton;
    if (link) {
        button.setImage(link->icon());
        button.repaint();
    } else {
        button.setImage({});
    }
}

void PageTables::updateHints()
{
    const bool orbels = m_orbelModel->rowCount() > 0;
    m_views.orbelHint.setVisible(!orbels);
    m_views.linkHint.setVisible(orbels && m_linkModel->rowCount() == 0);
}

void PageTables::showOrbel(const std::shared_ptr<Orbel>& orbel)
{
    if (m_linkModel->orbel() == orbel)
        return;
    const int row = m_orbelModel->rowOf(orbel.get());
    if (row >= 0)
        selectOrbelRows({row});
}

void PageTables::selectOrbelRows(const RowIndexSet& rows)
{
    selectRows(orbelTable(), rows);
}

void PageTables::selectLinkRows(const RowIndexSet& rows)
{
    selectRows(linkTable(), rows);
}
