#pragma once

#include "views/LinkListModel.h"
#include "views/OrbelListModel.h"

#include <QObject>

class EditableTableView;
class IconControlButton;
class LinkTableView;
class PageDocument;
class QLabel;

// The page as the window's two tables show it: the orbel table, the link table of the one selected orbel,
// the hints over them while empty and the selected link's icon on the icon button. It owns the tables'
// models and keeps the link table, the hints and the icon button in step with the models and the
// selection.
class PageTables : public QObject
{
    Q_OBJECT

public:
    // The window's views this object works on; none is owned, all must outlive it.
    struct Views
    {
        EditableTableView& orbelTable;
        LinkTableView& linkTable;
        QLabel& orbelHint;
        QLabel& linkHint;
        IconControlButton& iconButton;
    };

    // document is not owned and must outlive this object; the tables get their models here.
    PageTables(PageDocument& document, const Views& views, QObject* parent = nullptr);

    OrbelListModel& orbelModel() { return *m_orbelModel; }
    LinkListModel& linkModel() { return *m_linkModel; }
    EditableTableView& orbelTable() const { return m_views.orbelTable; }
    LinkTableView& linkTable() const { return m_views.linkTable; }

    // Shows the document's orbels with the first one selected, as a page just opened.
    void showProfile();
    // The rows selected in each table, in ascending order.
    RowIndexSet selectedOrbelRows() const;
    RowIndexSet selectedLinkRows() const;
    // The link table and the icon button follow the selection of both tables.
    void followSelection();

    // Makes orbel the one selected orbel, so that the link table shows its links; nothing when it shows
    // them already or the page does not hold orbel.
    void showOrbel(const std::shared_ptr<Orbel>& orbel);
    // Selects exactly rows of a table, the first of them current and scrolled into view; without rows no
    // row is selected or current, and the keyboard starts afresh.
    void selectOrbelRows(const RowIndexSet& rows);
    void selectLinkRows(const RowIndexSet& rows);

private:
    // At most one hint: the orbel hint while there are no orbels, the link hint while there are orbels
    // but the link table shows none.
    void updateHints();

    Views m_views;
    OrbelListModel* m_orbelModel;
    LinkListModel* m_linkModel;
};
