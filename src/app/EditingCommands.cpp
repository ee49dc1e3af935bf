/*
 * Turns edits of the orbel and link tables and of the title field into steps on the document's
 * undo stack. Cell text typed in the tables reaches takeOrbelTitle and takeLinkText through the
 * models' handlers, and the title field's edits come through takeEditedTitle. Every command works
 * out the rows and items it needs from the profile's lists and the tables' selection, then hands
 * them to an edit object, which makes the change when it is pushed. A command that finds nothing
 * to act on still marks the page modified. The actions are enabled only while a profile exists,
 * and this is checked again each time the document replaces the profile.
 */
#include "app/EditingCommands.h"

#include "app/CellTextEdit.h"
#include "app/LinkOrderEdit.h"
#include "app/LinkRowsEdit.h"
#include "app/OrbelOrderEdit.h"
#include "app/OrbelRowsEdit.h"
#include "app/PageTables.h"
#include "app/PageTitleEdit.h"
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "model/ProfileText.h"
#include "views/EditableTableView.h"
#include "views/LinkTableView.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

// list with the items at rows each one place up (step -1) or down (step 1); the same list when the first
// or last of them is at the end it would move past, so that the rows move as one.
template <class List> List movedByOne(const List& list, const RowIndexSet& rows, int step)
{
    List moved = list;
    // rows is sorted, so its first element is the lowest row and its last the highest. An empty
    // set or a row out of range leaves the list as it was.
    if (rows.empty() || *rows.begin() < 0 || *rows.rbegin() >= list.size())
        return moved;
    // The whole block stays put when its top is already first (moving up) or its bottom already
    // last (moving down).
    if ((step < 0 && *rows.begin() == 0) || (step > 0 && *rows.rbegin() == list.size() - 1))
        return moved;
    if (step < 0) {
        // Moving up works from the lowest row, so each item swaps with the one above it. For
        // example, rows {1,2} of [a,b,c,d] give [b,a,c,d] and then [b,c,a,d].
        for (const int row : rows)
            moved.swapItemsAt(row - 1, row);
    } else {
        // Moving down works from the highest row, so that no item is swapped twice.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            moved.swapItemsAt(*row, *row + 1);
    }
    return moved;
}

// list with the items at rows, in their order, put before the item at target (at the end for the size).
template <class List> List movedBefore(const List& list, const RowIndexSet& rows, int target)
{
    List before;
    List moving;
    List after;
    // target is an index in the list as it stands, and selected rows are taken out wherever they
    // lie. For example, with [a,b,c,d,e], rows {0,3} and target 2, the pieces are [b], [a,d] and
    // [c,e], which give [b,a,d,c,e].
    for (qsizetype row = 0; row < list.size(); ++row) {
        if (rows.count(int(row)))
            moving.append(list.at(row));
        else if (row < target)
            before.append(list.at(row));
        else
            after.append(list.at(row));
    }
    return before + moving + after;
}

template <class List> List itemsAt(const List& list, const RowIndexSet& rows)
{
    List items;
    // Rows out of range are skipped, so the result may be shorter than rows; the remove commands
    // compare the two sizes to catch this.
    for (const int row : rows) {
        if (row >= 0 && row < list.size())
            items.append(list.at(row));
    }
    return items;
}

RowIndexSet rowsFrom(int first, qsizetype count)
{
    RowIndexSet rows;
    // For example, rowsFrom(3, 2) gives {3, 4}.
    for (int row = first; row < first + count; ++row)
        rows.insert(row);
    return rows;
}

QString quoted(const QString& title)
{
    return QLatin1Char('"') + title + QLatin1Char('"');
}

} // namespace

EditingCommands::EditingCommands(PageDocument& document, PageTables& tables, QLineEdit& titleField,
                                 QObject* parent)
    : QObject(parent), m_document(document), m_tables(tables), m_titleField(titleField),
      m_addOrbelAction(makeAction(tr("Add Orbel"), QStringLiteral("+"), &EditingCommands::addOrbel)),
      m_removeOrbelsAction(
          makeAction(tr("Remove Orbels"), QStringLiteral("\u2212"), &EditingCommands::removeOrbels)),
      m_combineOrbelsAction(makeAction(tr("Combine Orbels"), tr("Combine"), &EditingCommands::combineOrbels)),
      m_addLinkAction(makeAction(tr("Add Link"), QStringLiteral("+"), &EditingCommands::addLink)),
      m_removeLinksAction(
          makeAction(tr("Remove Links"), QStringLiteral("\u2212"), &EditingCommands::removeLinks)),
      m_moveUpAction(new QAction(tr("Move &Up"), this)), m_moveDownAction(new QAction(tr("Move Do&wn"), this))
{
    makeHistoryActions();
    m_moveUpAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    m_moveDownAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    connect(m_moveUpAction, &QAction::triggered, this, [this] { moveSelectedRows(-1); });
    connect(m_moveDownAction, &QAction::triggered, this, [this] { moveSelectedRows(1); });
    // Text typed into a cell comes to these handlers, which push it as an undo step.
    tables.orbelModel().setTextEditHandler(
        [this](const QModelIndex& index, const QString& text) { takeOrbelTitle(index, text); });
    tables.linkModel().setTextEditHandler(
        [this](const QModelIndex& index, const QString& text) { takeLinkText(index, text); });
    // Connected before updateActions, so the field and the tables already show the new profile
    // when the actions are enabled.
    connect(&document, &PageDocument::profileReplaced, this, &EditingCommands::showProfile);
    connect(&document, &PageDocument::profileReplaced, this, &EditingCommands::updateActions);
    connect(&titleField, &QLineEdit::textEdited, this, &EditingCommands::takeEditedTitle);
    updateActions();
}

QAction* EditingCommands::makeAction(const QString& text, const QString& iconText,
                                     void (EditingCommands::*command)())
{
    auto* action = new QAction(text, this);
    // The tables' buttons show the short form.
    action->setIconText(iconText);
    // command is a member function pointer, so each action calls its own command on this object.
    connect(action, &QAction::triggered, this, command);
    return action;
}

void EditingCommands::makeHistoryActions()
{
    QUndoStack& history = m_document.undoStack();
    // The undo stack's actions enable themselves and take the name of the step they would undo or
    // redo; the text given here is their prefix.
    m_undoAction = history.createUndoAction(this, tr("Undo"));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_redoAction = history.createRedoAction(this, tr("Redo"));
    // Both keys users know for it, whatever the desktop's own.
    m_redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
}

void EditingCommands::updateActions()
{
    // Selection is not checked here; each command checks it for itself when it runs.
    const bool page = m_document.profile() != nullptr;
    for (QAction* action : {m_addOrbelAction, m_removeOrbelsAction, m_combineOrbelsAction, m_addLinkAction,
                            m_removeLinksAction, m_moveUpAction, m_moveDownAction})
        action->setEnabled(page);
}

void EditingCommands::showProfile()
{
    const auto profile = m_document.profile();
    // The field shows the title the page has, and would save.
    m_titleField.setText(profile ? profile->title() : QString());
    m_tables.showProfile();
}

void EditingCommands::editNewRow(EditableTableView& table, int row)
{
    // The title: the row's first cell that takes typing (the link table shows the icon first).
    const QModelIndex title = table.firstEditableCell(row);
    // A row with no editable cell gives an invalid index, whose flags are empty, so no editor
    // opens.
    if (!title.flags().testFlag(Qt::ItemIsEditable))
        return;
    // Typing goes into the new row, not wherever the keyboard was.
    table.setFocus(Qt::OtherFocusReason);
    table.scrollTo(title);
    // Current as well, so that Tab in its editor goes on to the cell after the title.
    table.selectionModel()->setCurrentIndex(title, QItemSelectionModel::NoUpdate);
    table.edit(title);
}

void EditingCommands::addOrbel()
{
    if (!m_document.profile()) {
        markUnchangedPage();
        return;
    }
    // The new orbel goes at the end, and pushing the step inserts it there before its title editor
    // opens.
    const int row = m_tables.orbelModel().rowCount();
    m_document.undoStack().push(new OrbelRowsEdit(m_tables, OrbelRowsEdit::Kind::Insertion, {row},
                                                  {std::make_shared<Orbel>()}, tr("Add Orbel")));
    editNewRow(m_tables.orbelTable(), row);
}

void EditingCommands::removeOrbels()
{
    removeSelectedOrbels(Removal::Remove);
}

void EditingCommands::cutOrbels()
{
    removeSelectedOrbels(Removal::Cut);
}

void EditingCommands::removeSelectedOrbels(Removal removal)
{
    const auto profile = m_document.profile();
    const RowIndexSet rows = m_tables.selectedOrbelRows();
    const OrbelList orbels = profile ? itemsAt(*profile->orbels(), rows) : OrbelList();
    // If a selected row has no orbel, the sizes differ. Then nothing is removed, and the selection
    // is cleared instead.
    if (orbels.isEmpty() || orbels.size() != qsizetype(rows.size())) {
        m_tables.selectOrbelRows({});
        markUnchangedPage();
        return;
    }
    const bool cut = removal == Removal::Cut;
    // With %n, tr picks the plural form that fits the count.
    const QString text =
        orbels.size() == 1
            ? (cut ? tr("Cut Orbel %1") : tr("Remove Orbel %1")).arg(quoted(orbels.first()->title()))
            : (cut ? tr("Cut %n Orbels", nullptr, int(orbels.size()))
                   : tr("Remove %n Orbels", nullptr, int(orbels.size())));
    m_document.undoStack().push(
        new OrbelRowsEdit(m_tables, OrbelRowsEdit::Kind::Removal, rows, orbels, text));
    // The removed orbels are still held here, so their links can be counted. For example, two
    // orbels with 2 and 3 links give "Removed 2 orbels and their 5 links."
    qsizetype links = 0;
    for (const auto& orbel : orbels)
        links += orbel->links()->size();
    // The links went with their orbels: the user learns it where Undo is a keystroke away.
    if (links == 0)
        return;
    const QString linksText = links == 1 ? tr("1 link") : tr("%1 links").arg(links);
    Q_EMIT statusMessage(
        orbels.size() == 1 ? (cut ? tr("Cut orbel %1 and its %2.") : tr("Removed orbel %1 and its %2."))
                                 .arg(quoted(orbels.first()->title()), linksText)
                           : (cut ? tr("Cut %1 orbels and their %2.") : tr("Removed %1 orbels and their %2."))
                                 .arg(orbels.size())
                                 .arg(linksText));
}

void EditingCommands::combineOrbels()
{
    const auto profile = m_document.profile();
    const RowIndexSet rows = m_tables.selectedOrbelRows();
    const OrbelList orbels = profile ? itemsAt(*profile->orbels(), rows) : OrbelList();
    // combination gives null when the selection cannot be combined, for example a single orbel.
    const auto combined = profile ? OrbelProfile::combination(*profile->orbels(), rows) : nullptr;
    if (!combined) {
        m_tables.selectOrbelRows({});
        markUnchangedPage();
        return;
    }
    // One undo step with two children: the removal, then the insertion. Undo runs the children in
    // reverse order, so it takes the combination out before it puts the originals back.
    auto* edit = new QUndoCommand(tr("Combine %1 Orbels").arg(orbels.size()));
    new OrbelRowsEdit(m_tables, OrbelRowsEdit::Kind::Removal, rows, orbels, {}, edit);
    // The row count after the removal, so the combination goes last. For example, with five orbels
    // and two combined, it lands at row 3.
    const int end = int(profile->orbels()->size() - orbels.size());
    new OrbelRowsEdit(m_tables, OrbelRowsEdit::Kind::Insertion, {end}, {combined}, {}, edit);
    m_document.undoStack().push(edit);
}

void EditingCommands::addLink()
{
    LinkListModel& links = m_tables.linkModel();
    // An icon file name is used up before the check, so one is taken even when no link is added.
    const QString iconFilename = m_document.freshIconFilename();
    if (!links.orbel()) {
        markUnchangedPage();
        return;
    }
    const int row = links.rowCount();
    // The new link gets an empty title and address; its editor then opens on the title.
    m_document.undoStack().push(new LinkRowsEdit(m_tables, LinkRowsEdit::Kind::Insertion, links.orbel(),
                                                 {row}, {Orbel::newLink({}, {}, {}, iconFilename)},
                                                 tr("Add Link")));
    editNewRow(m_tables.linkTable(), row);
}

void EditingCommands::removeLinks()
{
    removeSelectedLinks(Removal::Remove);
}

void EditingCommands::cutLinks()
{
    removeSelectedLinks(Removal::Cut);
}

void EditingCommands::removeSelectedLinks(Removal removal)
{
    LinkListModel& model = m_tables.linkModel();
    const RowIndexSet rows = m_tables.selectedLinkRows();
    const LinkList links = model.orbel() ? itemsAt(*model.orbel()->links(), rows) : LinkList();
    // A selected row with no link makes the sizes differ; then only the selection is cleared.
    if (links.isEmpty() || links.size() != qsizetype(rows.size())) {
        m_tables.selectLinkRows({});
        markUnchangedPage();
        return;
    }
    const bool cut = removal == Removal::Cut;
    const QString text =
        links.size() == 1
            ? (cut ? tr("Cut Link %1") : tr("Remove Link %1")).arg(quoted(links.first()->title()))
            : (cut ? tr("Cut %1 Links") : tr("Remove %1 Links")).arg(links.size());
    m_document.undoStack().push(
        new LinkRowsEdit(m_tables, LinkRowsEdit::Kind::Removal, model.orbel(), rows, links, text));
}

void EditingCommands::markUnchangedPage()
{
    // The models mark the page for every change they make. A command that found nothing to act on (a
    // remove with nothing selected, a combine of one orbel, a link added with no single orbel selected)
    // still counts as an edit of the page.
    m_document.markModified();
}

void EditingCommands::takeOrbelTitle(const QModelIndex& index, const QString& title)
{
    // Rows past the end give no orbel, and the text is dropped.
    const auto orbel = m_tables.orbelModel().orbel(index.row());
    if (orbel)
        m_document.undoStack().push(
            new CellTextEdit(m_tables, orbel, nullptr, index.column(), orbel->title(), title));
}

void EditingCommands::takeLinkText(const QModelIndex& index, const QString& text)
{
    const LinkListModel& model = m_tables.linkModel();
    const auto link = model.link(index.row());
    if (link)
        m_document.undoStack().push(new CellTextEdit(m_tables, model.orbel(), link, index.column(),
                                                     model.data(index, Qt::EditRole).toString(), text));
}

void EditingCommands::takeEditedTitle()
{
    // An empty field gives an empty title, which is still a title.
    const QString text = ProfileText::enteredText(m_titleField.text());
    const auto profile = m_document.profile();
    if (!profile) {
        m_document.markModified();
        return;
    }
    // Text put back as it was (pasted over itself, say) changes nothing and marks nothing.
    if (!profile->title().isNull() && text == profile->title())
        return;
    m_document.undoStack().push(new PageTitleEdit(m_document, m_titleField, profile->title(),
                                                  text.isNull() ? QString(QLatin1String("")) : text));
}

void EditingCommands::moveSelectedRows(int step)
{
    // The focused table decides which rows move. With neither table focused, the keys do nothing.
    if (m_tables.linkTable().hasFocus())
        moveSelectedLinks(step);
    else if (m_tables.orbelTable().hasFocus())
        moveSelectedOrbels(step);
}

void EditingCommands::moveSelectedOrbels(int step)
{
    if (const auto profile = m_document.profile()) {
        const RowIndexSet rows = m_tables.selectedOrbelRows();
        const OrbelList& orbels = *profile->orbels();
        // The moved items are taken from the list before the move, for the step's name and for the
        // edit.
        rearrangeOrbels(movedByOne(orbels, rows, step), itemsAt(orbels, rows));
    }
}

void EditingCommands::moveSelectedLinks(int step)
{
    if (const auto orbel = m_tables.linkModel().orbel()) {
        const RowIndexSet rows = m_tables.selectedLinkRows();
        const LinkList& links = *orbel->links();
        rearrangeLinks(movedByOne(links, rows, step), itemsAt(links, rows));
    }
}

void EditingCommands::moveOrbelsBefore(const RowIndexSet& rows, int target)
{
    if (const auto profile = m_document.profile()) {
        const OrbelList& orbels = *profile->orbels();
        rearrangeOrbels(movedBefore(orbels, rows, target), itemsAt(orbels, rows));
    }
}

void EditingCommands::moveLinksBefore(const RowIndexSet& rows, int target)
{
    if (const auto orbel = m_tables.linkModel().orbel()) {
        const LinkList& links = *orbel->links();
        rearrangeLinks(movedBefore(links, rows, target), itemsAt(links, rows));
    }
}

void EditingCommands::rearrangeOrbels(const OrbelList& order, const OrbelList& moved)
{
    // Only the move commands call this, and each one checks for a profile first.
    const OrbelList& orbels = *m_document.profile()->orbels();
    // An unchanged order pushes no step; this happens for a block at an edge or for items dropped
    // where they were.
    if (order == orbels)
        return;
    const QString text = moved.size() == 1 ? tr("Move Orbel %1").arg(quoted(moved.first()->title()))
                                           : tr("Move %1 Orbels").arg(moved.size());
    m_document.undoStack().push(new OrbelOrderEdit(m_tables, orbels, order, moved, text));
}

void EditingCommands::rearrangeLinks(const LinkList& order, const LinkList& moved)
{
    const auto orbel = m_tables.linkModel().orbel();
    const LinkList& links = *orbel->links();
    if (order == links)
        return;
    const QString text = moved.size() == 1 ? tr("Move Link %1").arg(quoted(moved.first()->title()))
                                           : tr("Move %1 Links").arg(moved.size());
    m_document.undoStack().push(new LinkOrderEdit(m_tables, orbel, links, order, moved, text));
}

void EditingCommands::moveLinksToOrbel(const RowIndexSet& rows, int orbelRow, bool copy)
{
    const auto source = m_tables.linkModel().orbel();
    const auto target = m_tables.orbelModel().orbel(orbelRow);
    const LinkList links = source ? itemsAt(*source->links(), rows) : LinkList();
    // Moving links into their own orbel does nothing, while copying them there appends duplicates
    // at the end.
    if (!target || links.isEmpty() || (target == source && !copy))
        return;
    const QString what = links.size() == 1 ? tr("Link %1").arg(quoted(links.first()->title()))
                                           : tr("%1 Links").arg(links.size());
    const QString text =
        (copy ? tr("Copy %1 to %2") : tr("Move %1 to %2")).arg(what, quoted(target->title()));
    auto* edit = new QUndoCommand(text);
    LinkList placed = links;
    if (copy) {
        placed.clear();
        for (const auto& link : links) {
            // Copies are placed, not the originals, so the source orbel keeps its links.
            auto twin = Link::copyOf(*link);
            // A picture of its own is saved under a name of its own, so that later changes keep apart.
            if (!twin->hasDefaultIcon())
                twin->setIconFilename(m_document.freshIconFilename());
            placed.append(twin);
        }
    } else {
        // A move removes the links from their orbel and inserts them in the target within the same
        // step, so a single undo puts them back.
        new LinkRowsEdit(m_tables, LinkRowsEdit::Kind::Removal, source, rows, links, {}, edit);
    }
    // The links are appended after the target's last link. For example, a target holding 4 links
    // receives two at rows {4, 5}; the target differs from the source here, so the removal leaves
    // its size unchanged.
    const int end = int(target->links()->size());
    new LinkRowsEdit(m_tables, LinkRowsEdit::Kind::Insertion, target, rowsFrom(end, placed.size()), placed,
                     {}, edit);
    m_document.undoStack().push(edit);
}
