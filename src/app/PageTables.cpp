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
    // The current column stays: Tab in a cell's editor goes on from it, and an edit taken into the history
    // selects its row while the editor closes.
    const int column = table.currentIndex().isValid() ? table.currentIndex().column() : 0;
    const QModelIndex first = model->index(*rows.begin(), column);
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selection->select(rowsSelection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table.scrollTo(first);
}

} // namespace

PageTables::PageTables(PageDocument& document, const Views& views, QObject* parent)
    : QObject(parent), m_views(views), m_orbelModel(new OrbelListModel(document, this)),
      m_linkModel(new LinkListModel(document, this)),
      m_orbelTableDescription(views.orbelTable.accessibleDescription()),
      m_linkTableDescription(views.linkTable.accessibleDescription()),
      m_noOrbelHintText(views.linkHint.text())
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
    updateHints();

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
    // The hint says what the user can do next: choose one orbel, or fill the one chosen.
    m_views.linkHint.setText(m_linkModel->orbel() ? tr("This orbel has no links yet: add one with the + "
                                                       "button below, or drop a web address here.")
                                                  : m_noOrbelHintText);
    m_views.linkHint.setVisible(orbels && m_linkModel->rowCount() == 0);
    describeTable(orbelTable(), m_orbelTableDescription, m_views.orbelHint);
    describeTable(linkTable(), m_linkTableDescription, m_views.linkHint);
}

void PageTables::describeTable(QTableView& table, const QString& description, const QLabel& hint)
{
    // The hint is painted over the table, outside the table's cells, so a screen reader would never
    // reach it: while shown it leads the table's own description.
    table.setAccessibleDescription(hint.isHidden() ? description
                                                   : hint.text() + QLatin1Char(' ') + description);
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
