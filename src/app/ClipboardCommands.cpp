/*
 * The Edit commands act on whichever of the two tables focusedTable reports, and Table::None makes
 * each of them do nothing. updateActions runs again on every focus change and on each table's
 * selection change and model reset, so the actions' enabled states follow. Copy builds mime data
 * from the selected rows; Cut copies, then removes through EditingCommands; Paste pushes one
 * OrbelRowsEdit or LinkRowsEdit on the page's undo stack after giving each pasted link a fresh
 * icon file name.
 */
#include "app/ClipboardCommands.h"

#include "app/DroppedLinks.h"
#include "app/EditingCommands.h"
#include "app/LinkRowsEdit.h"
#include "app/OrbelRowsEdit.h"
#include "app/PageTables.h"
#include "model/PageDocument.h"
#include "views/EditableTableView.h"
#include "views/LinkMimeData.h"
#include "views/LinkTableView.h"
#include "views/UriList.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QMimeData>

ClipboardCommands::ClipboardCommands(PageDocument& document, PageTables& tables, DroppedLinks& droppedLinks,
                                     EditingCommands& editing, QObject* parent)
    : QObject(parent), m_document(document), m_tables(tables), m_droppedLinks(droppedLinks),
      m_editing(editing), m_cutAction(makeAction(tr("Cu&t"), QKeySequence::Cut, &ClipboardCommands::cut)),
      m_copyAction(makeAction(tr("&Copy"), QKeySequence::Copy, &ClipboardCommands::copy)),
      m_pasteAction(makeAction(tr("&Paste"), QKeySequence::Paste, &ClipboardCommands::paste)),
      m_deleteAction(makeAction(tr("&Delete"), QKeySequence::Delete, &ClipboardCommands::deleteSelection)),
      m_selectAllAction(makeAction(tr("Select &All"), QKeySequence::SelectAll, &ClipboardCommands::selectAll))
{
    // Focus changes both update the actions and record the table left for the menu bar.
    connect(qApp, &QApplication::focusChanged, this, &ClipboardCommands::takeFocusChange);
    for (QTableView* table :
         {static_cast<QTableView*>(&tables.orbelTable()), static_cast<QTableView*>(&tables.linkTable())}) {
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &ClipboardCommands::updateActions);
        // A reset can fill or empty a table, which changes Select All, without any change of
        // selection.
        connect(table->model(), &QAbstractItemModel::modelReset, this, &ClipboardCommands::updateActions);
    }
    updateActions();
}

QAction* ClipboardCommands::makeAction(const QString& text, QKeySequence::StandardKey key,
                                       void (ClipboardCommands::*command)())
{
    auto* action = new QAction(text, this);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, command);
    return action;
}

ClipboardCommands::Table ClipboardCommands::focusedTable() const
{
    const QWidget* focus = QApplication::focusWidget();
    // While the menu bar has the keyboard, the table recorded when it took it stands in.
    if (qobject_cast<const QMenuBar*>(focus) != nullptr)
        return m_tableBeforeMenuBar;
    return tableOf(focus);
}

ClipboardCommands::Table ClipboardCommands::tableOf(const QWidget* widget) const
{
    if (widget == nullptr)
        return Table::None;
    if (widget == &m_tables.orbelTable())
        return Table::Orbels;
    if (widget == &m_tables.linkTable())
        return Table::Links;
    return Table::None;
}

void ClipboardCommands::takeFocusChange(const QWidget* old, const QWidget* now)
{
    // Only a move from outside into the menu bar records the table; a move within the menu bar
    // would record None.
    if (qobject_cast<const QMenuBar*>(now) != nullptr && qobject_cast<const QMenuBar*>(old) == nullptr)
        m_tableBeforeMenuBar = tableOf(old);
    updateActions();
}

QTableView& ClipboardCommands::view(Table table) const
{
    if (table == Table::Orbels)
        return m_tables.orbelTable();
    // Table::None falls to the link table here, so callers check for None first.
    return m_tables.linkTable();
}

void ClipboardCommands::updateActions()
{
    const Table table = focusedTable();
    const bool selected = table != Table::None && view(table).selectionModel()->hasSelection();
    // Links need an orbel shown in the link table to go into; the orbel table always takes orbels.
    const bool pasteTarget =
        table == Table::Orbels || (table == Table::Links && m_tables.linkModel().orbel() != nullptr);
    m_cutAction->setEnabled(selected);
    m_copyAction->setEnabled(selected);
    m_deleteAction->setEnabled(selected);
    m_pasteAction->setEnabled(pasteTarget);
    m_selectAllAction->setEnabled(table != Table::None && view(table).model()->rowCount() > 0);
}

void ClipboardCommands::copy()
{
    std::unique_ptr<QMimeData> mimeData;
    switch (focusedTable()) {
    case Table::None:
        return;
    case Table::Orbels: {
        OrbelList orbels;
        for (const int row : m_tables.selectedOrbelRows())
            orbels.append(m_tables.orbelModel().orbel(row));
        mimeData = LinkMimeData::fromOrbels(orbels);
        break;
    }
    case Table::Links: {
        LinkList links;
        for (const int row : m_tables.selectedLinkRows())
            links.append(m_tables.linkModel().link(row));
        mimeData = LinkMimeData::fromLinks(links);
        break;
    }
    }
    // The clipboard owns what it is given.
    QApplication::clipboard()->setMimeData(mimeData.release());
}

void ClipboardCommands::cut()
{
    // The copy action is enabled exactly when the table has a selection, so with nothing selected
    // Cut neither fills the clipboard nor removes anything.
    if (focusedTable() == Table::None || !m_copyAction->isEnabled())
        return;
    copy();
    // The clipboard already holds the rows when EditingCommands' cut commands remove them.
    removeSelection(&EditingCommands::cutOrbels, &EditingCommands::cutLinks);
}

void ClipboardCommands::deleteSelection()
{
    removeSelection(&EditingCommands::removeOrbels, &EditingCommands::removeLinks);
}

void ClipboardCommands::removeSelection(void (EditingCommands::*removeOrbels)(),
                                        void (EditingCommands::*removeLinks)())
{
    switch (focusedTable()) {
    case Table::None:
        break;
    case Table::Orbels:
        (m_editing.*removeOrbels)();
        break;
    case Table::Links:
        (m_editing.*removeLinks)();
        break;
    }
}

void ClipboardCommands::selectAll()
{
    const Table table = focusedTable();
    if (table != Table::None)
        view(table).selectAll();
}

void ClipboardCommands::paste()
{
    const QMimeData* mimeData = QApplication::clipboard()->mimeData();
    const Table table = focusedTable();
    if (mimeData == nullptr || table == Table::None)
        return;
    if (table == Table::Orbels) {
        const OrbelList orbels = orbelsToPaste(*mimeData);
        if (orbels.isEmpty()) {
            QApplication::beep();
            return;
        }
        const QString text = orbels.size() == 1 ? tr("Paste Orbel \"%1\"").arg(orbels.first()->title())
                                                : tr("Paste %1 Orbels").arg(orbels.size());
        // One history step inserts all pasted orbels in consecutive rows after the current one;
        // e.g. current row 2 and three orbels give rows 3, 4 and 5.
        m_document.undoStack().push(
            new OrbelRowsEdit(m_tables, OrbelRowsEdit::Kind::Insertion,
                              rowsFrom(rowAfterCurrent(m_tables.orbelTable()), orbels.size()), orbels, text));
        // QUndoStack::push runs the edit at once, so the current index already reflects the
        // insertion.
        m_tables.orbelTable().scrollTo(m_tables.orbelTable().currentIndex());
        return;
    }
    LinkListModel& model = m_tables.linkModel();
    // Without one orbel to take them there is nowhere for links to go, and nothing is fetched.
    const LinkList links = model.orbel() ? linksToPaste(*mimeData) : LinkList();
    if (links.isEmpty()) {
        QApplication::beep();
        return;
    }
    const QString text = links.size() == 1 ? tr("Paste Link \"%1\"").arg(links.first()->title())
                                           : tr("Paste %1 Links").arg(links.size());
    m_document.undoStack().push(
        new LinkRowsEdit(m_tables, LinkRowsEdit::Kind::Insertion, model.orbel(),
                         rowsFrom(rowAfterCurrent(m_tables.linkTable()), links.size()), links, text));
    m_tables.linkTable().scrollTo(m_tables.linkTable().currentIndex());
}

LinkList ClipboardCommands::linksToPaste(const QMimeData& mimeData)
{
    const LinkMimeData::Content content = LinkMimeData::content(mimeData);
    // Links of copied orbels are pasted as links too, after the links copied on their own.
    LinkList links = content.links;
    for (const auto& orbel : content.orbels)
        links += *orbel->links();
    if (!links.isEmpty()) {
        giveOwnIconFilenames(links);
        return links;
    }
    // Addresses from other programs, made into links exactly as if they had been dropped.
    QList<QUrl> urls = UriList::parse(mimeData.data(UriList::mimeType));
    // Plain text is searched for web addresses only when the URI list gives none.
    if (urls.isEmpty())
        urls = LinkMimeData::webAddresses(mimeData.text());
    for (const QUrl& url : urls)
        links.append(m_droppedLinks.linkFor(url));
    return links;
}

OrbelList ClipboardCommands::orbelsToPaste(const QMimeData& mimeData)
{
    const OrbelList orbels = LinkMimeData::content(mimeData).orbels;
    for (const auto& orbel : orbels)
        giveOwnIconFilenames(*orbel->links());
    return orbels;
}

void ClipboardCommands::giveOwnIconFilenames(const LinkList& links)
{
    // A page folder keeps one file for each icon file name: a pasted link never shares the name of the
    // link it was copied from, which may hold another picture by the time the page is saved.
    for (const auto& link : links)
        link->setIconFilename(m_document.freshIconFilename());
}

int ClipboardCommands::rowAfterCurrent(const QTableView& table)
{
    const QModelIndex current = table.selectionModel()->currentIndex();
    // E.g. current row 4 gives 5; no current row in a table of 7 rows gives 7, the end.
    return current.isValid() ? current.row() + 1 : table.model()->rowCount();
}

RowIndexSet ClipboardCommands::rowsFrom(int first, qsizetype count)
{
    RowIndexSet rows;
    // E.g. first 5 and count 3 give rows 5, 6 and 7.
    for (qsizetype n = 0; n < count; ++n)
        rows.insert(first + int(n));
    return rows;
}
