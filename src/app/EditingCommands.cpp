#include "app/EditingCommands.h"

#include "app/PageTables.h"
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "views/EditableTableView.h"
#include "views/LinkTableView.h"

#include <QItemSelectionModel>
#include <QLineEdit>

EditingCommands::EditingCommands(PageDocument& document, PageTables& tables, QLineEdit& titleField,
                                 QObject* parent)
    : QObject(parent), m_document(document), m_tables(tables), m_titleField(titleField)
{
    connect(&document, &PageDocument::edited, this, &EditingCommands::forgetTitleBaseline);
    connect(&document, &PageDocument::profileReplaced, this, &EditingCommands::showProfile);
    connect(&titleField, &QLineEdit::textEdited, this, &EditingCommands::takeEditedTitle);
}

void EditingCommands::showProfile()
{
    const auto profile = m_document.profile();
    // The field shows the title the page has, and would save.
    m_titleField.setText(profile ? profile->title() : QString());
    m_tables.showProfile();
}

void EditingCommands::orbelButtonClicked(int segment)
{
    OrbelListModel& orbels = m_tables.orbelModel();
    bool changed = false;
    switch (segment) {
    case 0:
        orbels.addOrbel();
        return;
    case 1:
        changed = !orbels.removeOrbels(m_tables.selectedOrbelRows()).isEmpty();
        break;
    case 2:
        changed = orbels.combineOrbels(m_tables.selectedOrbelRows()) != nullptr;
        break;
    default:
        return;
    }
    startSelectionAfresh(m_tables.orbelTable());
    if (!changed)
        markUnchangedPage();
}

void EditingCommands::linkButtonClicked(int segment)
{
    LinkListModel& links = m_tables.linkModel();
    bool changed = false;
    switch (segment) {
    case 0:
        changed = links.orbel() != nullptr;
        links.addLink({}, {}, {}, m_document.freshIconFilename());
        break;
    case 1:
        changed = !links.removeLinks(m_tables.selectedLinkRows()).isEmpty();
        startSelectionAfresh(m_tables.linkTable());
        break;
    default:
        return;
    }
    if (!changed)
        markUnchangedPage();
}

void EditingCommands::markUnchangedPage()
{
    // The models mark the page for every change they make. A command that found nothing to act on (a
    // remove with nothing selected, a combine of one orbel, a link added with no single orbel selected)
    // still counts as an edit of the page.
    m_document.markModified();
}

void EditingCommands::startSelectionAfresh(QTableView& table)
{
    // Clearing reports a selection change, which lets go of the links of a removed orbel.
    table.clearSelection();
    // No row stays marked as current without being selected: the keyboard starts afresh.
    table.selectionModel()->clearCurrentIndex();
}

void EditingCommands::takeEditedTitle()
{
    // An empty field gives an empty title, which is still a title.
    const QString text = m_titleField.text();
    const auto profile = m_document.profile();
    if (!profile) {
        m_document.markModified();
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
    m_document.markModified();
    if (backAsItWas)
        m_document.setModified(false);
    m_titleBaseline = baseline;
}
