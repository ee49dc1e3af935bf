#pragma once

#include "views/LinkTableDataSource.h"
#include "views/OrbelTableDataSource.h"

#include <QObject>
#include <memory>

class DataSourceTableModel;
class EditableTableView;
class IconControlButton;
class LinkTableView;
class MainWindow;
class OrbelProfile;

// The page as the window's two tables show it: the orbel table, the link table of the one selected orbel,
// the hints over them while empty and the selected link's icon on the icon button. It owns the tables'
// data sources and models and keeps the link table and the icon button in step with the selection; it
// never marks the page as changed.
class PageTables : public QObject
{
    Q_OBJECT

public:
    // window is not owned and must outlive this object; its tables get their models here.
    explicit PageTables(MainWindow& window, QObject* parent = nullptr);

    OrbelTableDataSource& orbelDataSource() { return m_orbelDataSource; }
    LinkTableDataSource& linkDataSource() { return m_linkDataSource; }
    DataSourceTableModel& orbelModel() { return *m_orbelModel; }
    DataSourceTableModel& linkModel() { return *m_linkModel; }
    EditableTableView& orbelTable() const;
    LinkTableView& linkTable() const;

    // Shows profile's orbels (null: none) with the first one selected, as a page just opened.
    void showProfile(const OrbelProfile* profile);
    // The rows selected in each table, in ascending order.
    RowIndexSet selectedOrbelRows() const;
    RowIndexSet selectedLinkRows() const;
    // The link table and the icon button follow the selection of both tables.
    void followSelection();
    // At most one hint: the orbel hint while there are no orbels, the link hint while there are orbels
    // but the link table shows none.
    void updateHints();

Q_SIGNALS:
    // The user changed a cell of either table to a new value: an edit of the page itself.
    void cellEdited();

private:
    MainWindow& m_window;
    OrbelTableDataSource m_orbelDataSource;
    LinkTableDataSource m_linkDataSource;
    DataSourceTableModel* m_orbelModel;
    DataSourceTableModel* m_linkModel;
    bool m_followingSelection = false;
};
