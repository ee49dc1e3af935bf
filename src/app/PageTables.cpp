#include "app/PageTables.h"

#include "app/MainWindow.h"
#include "app/WindowStates.h"
#include "model/OrbelProfile.h"
#include "views/DataSourceTableModel.h"
#include "views/EditableTableView.h"
#include "views/IconControlButton.h"

#include <QItemSelectionModel>

namespace {

RowIndexSet selectedRows(const QTableView* table)
{
    RowIndexSet rows;
    if (const QItemSelectionModel* selection = table->selectionModel()) {
        for (const QModelIndex& index : selection->selectedIndexes())
            rows.insert(index.row());
    }
    return rows;
}

} // namespace

PageTables::PageTables(MainWindow& window, QObject* parent)
    : QObject(parent), m_window(window),
      m_orbelModel(new DataSourceTableModel(m_orbelDataSource,
                                            {{OrbelTableDataSource::titleColumn, tr("Orbels")}}, this)),
      m_linkModel(new DataSourceTableModel(m_linkDataSource,
                                           {{LinkTableDataSource::titleColumn, tr("Title")},
                                            {LinkTableDataSource::urlColumn, tr("Web Address")}},
                                           this))
{
    window.orbelTable()->setModel(m_orbelModel);
    window.linkTable()->setModel(m_linkModel);
    connect(window.orbelTable()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PageTables::followSelection);
    connect(window.linkTable()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PageTables::followSelection);
    connect(m_orbelModel, &DataSourceTableModel::cellEdited, this, &PageTables::cellEdited);
    connect(m_linkModel, &DataSourceTableModel::cellEdited, this, &PageTables::cellEdited);
}

EditableTableView& PageTables::orbelTable() const
{
    return *m_window.orbelTable();
}

LinkTableView& PageTables::linkTable() const
{
    return *m_window.linkTable();
}

void PageTables::showProfile(const OrbelProfile* profile)
{
    m_orbelDataSource.setOrbels(profile ? profile->orbels() : nullptr);
    m_linkDataSource.setLinks(nullptr);
    m_orbelModel->reloadData();
    m_linkModel->reloadData();
    orbelTable().selectionModel()->clearSelection();
    orbelTable().selectRow(0);
    // The hints and the icon button follow the new tables too.
    followSelection();
}

RowIndexSet PageTables::selectedOrbelRows() const
{
    return selectedRows(&orbelTable());
}

RowIndexSet PageTables::selectedLinkRows() const
{
    return selectedRows(&linkTable());
}

void PageTables::followSelection()
{
    // Reloading the link table changes its selection, which reports here again: the run in progress
    // already covers that.
    if (m_followingSelection)
        return;
    m_followingSelection = true;
    const RowIndexSet orbelRows = selectedOrbelRows();
    const auto orbels = m_orbelDataSource.orbels();
    if (orbelRows.size() == 1 && orbels && *orbelRows.begin() < orbels->size()) {
        m_linkDataSource.setLinks(orbels->at(*orbelRows.begin())->links());
    } else {
        m_linkDataSource.setLinks(nullptr);
        linkTable().clearSelection();
    }
    m_linkModel->reloadData();
    updateHints();

    const RowIndexSet linkRows = selectedLinkRows();
    const auto links = m_linkDataSource.links();
    IconControlButton* button = m_window.currentLinkIconButton();
    if (linkRows.size() == 1 && links && *linkRows.begin() < links->size()) {
        button->setImage(links->at(*linkRows.begin())->icon());
        button->repaint();
    } else {
        button->setImage({});
    }
    m_followingSelection = false;
}

void PageTables::updateHints()
{
    WindowStates::updateHints(m_window, m_orbelDataSource, m_linkDataSource);
}
