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

} // namespace

PageTables::PageTables(PageDocument& document, const Views& views, QObject* parent)
    : QObject(parent), m_views(views), m_orbelModel(new OrbelListModel(document, this)),
      m_linkModel(new LinkListModel(document, this))
{
    orbelTable().setModel(m_orbelModel);
    linkTable().setModel(m_linkModel);
    linkTable().showIconsIn(LinkListModel::IconColumn);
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
