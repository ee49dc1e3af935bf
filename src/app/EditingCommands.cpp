#include "app/EditingCommands.h"

#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "model/OrbelProfile.h"
#include "views/DataSourceTableModel.h"
#include "views/IconControlButton.h"
#include "views/LinkTableDataSource.h"
#include "views/OrbelTableDataSource.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <climits>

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

void EditingCommands::orbelButtonClicked(int segment)
{
    MainWindow& window = m_controller.window();
    OrbelTableDataSource& orbels = m_controller.orbelTableDataSource();
    switch (segment) {
    case 0:
        orbels.addOrbel();
        m_controller.orbelTableModel().reloadData();
        break;
    case 1:
    case 2:
        if (segment == 1)
            orbels.removeOrbels(selectedRows(window.orbelTable));
        else
            orbels.combineOrbels(selectedRows(window.orbelTable));
        m_controller.orbelTableModel().reloadData();
        // Clearing reports a selection change, which lets go of the links of a removed orbel.
        window.orbelTable->clearSelection();
        // No row stays marked as current without being selected: the keyboard starts afresh.
        window.orbelTable->selectionModel()->clearCurrentIndex();
        break;
    default:
        return;
    }
    m_controller.updateHints();
    m_controller.documentChanged();
}

void EditingCommands::linkButtonClicked(int segment)
{
    MainWindow& window = m_controller.window();
    LinkTableDataSource& links = m_controller.linkTableDataSource();
    switch (segment) {
    case 0:
        links.addLink(generateIconFilename());
        m_controller.linkTableModel().reloadData();
        break;
    case 1:
        links.removeLinks(selectedRows(window.linkTable));
        m_controller.linkTableModel().reloadData();
        window.linkTable->clearSelection();
        window.linkTable->selectionModel()->clearCurrentIndex();
        break;
    default:
        return;
    }
    m_controller.updateHints();
    m_controller.documentChanged();
}

void EditingCommands::followSelection()
{
    // Reloading the link table changes its selection, which reports here again: the run in progress
    // already covers that.
    if (m_followingSelection)
        return;
    m_followingSelection = true;
    MainWindow& window = m_controller.window();
    LinkTableDataSource& links = m_controller.linkTableDataSource();
    const RowIndexSet orbelRows = selectedRows(window.orbelTable);
    const auto orbels = m_controller.orbelTableDataSource().orbels();
    if (orbelRows.size() == 1 && orbels && *orbelRows.begin() < orbels->size()) {
        links.setLinks(orbels->at(*orbelRows.begin())->links());
    } else {
        links.setLinks(nullptr);
        window.linkTable->clearSelection();
    }
    m_controller.linkTableModel().reloadData();
    m_controller.updateHints();

    const RowIndexSet linkRows = selectedRows(window.linkTable);
    IconControlButton* button = window.currentLinkIconButton;
    if (linkRows.size() == 1 && links.links() && *linkRows.begin() < links.links()->size()) {
        button->setImage(links.links()->at(*linkRows.begin())->icon());
        button->repaint();
    } else {
        button->setImage({});
    }
    m_followingSelection = false;
}

void EditingCommands::takeEditedTitle()
{
    // An empty field gives an empty title, which is still a title.
    const QString text = m_controller.window().profileTitleTextField->text();
    const auto profile = m_controller.currentProfile();
    if (!profile) {
        m_controller.documentChanged();
        return;
    }
    // Text put back as it was (pasted over itself, say) changes nothing and marks nothing.
    if (!profile->title().isNull() && text == profile->title())
        return;
    std::optional<TitleBaseline> baseline = m_titleBaseline;
    if (!profile->needsToBeSaved())
        baseline = TitleBaseline{profile, profile->title()};
    const bool backAsItWas = baseline && baseline->profile.lock() == profile && !baseline->title.isNull() &&
                             text == baseline->title;
    profile->setTitle(text.isNull() ? QString(QLatin1String("")) : text);
    m_controller.documentChanged();
    if (backAsItWas) {
        profile->setNeedsToBeSaved(false);
        m_controller.updateMenu();
    }
    m_titleBaseline = baseline;
}

QString EditingCommands::generateIconFilename()
{
    const auto profile = m_controller.currentProfile();
    for (;;) {
        const QString name = QStringLiteral("icon_%1.png").arg(m_nextLinkSerialNumber);
        m_nextLinkSerialNumber = m_nextLinkSerialNumber == INT_MAX ? 1 : m_nextLinkSerialNumber + 1;
        if (!profile || !profile->containsIconFilename(name))
            return name;
    }
}
