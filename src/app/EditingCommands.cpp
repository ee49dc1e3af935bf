#include "app/EditingCommands.h"

#include "app/PageTables.h"
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "model/ProfileText.h"
#include "views/DataSourceTableModel.h"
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
    m_tables.showProfile(profile.get());
}

void EditingCommands::orbelButtonClicked(int segment)
{
    OrbelTableDataSource& orbels = m_tables.orbelDataSource();
    EditableTableView& table = m_tables.orbelTable();
    switch (segment) {
    case 0:
        orbels.addOrbel();
        m_tables.orbelModel().reloadData();
        break;
    case 1:
    case 2:
        if (segment == 1)
            orbels.removeOrbels(m_tables.selectedOrbelRows());
        else
            orbels.combineOrbels(m_tables.selectedOrbelRows());
        m_tables.orbelModel().reloadData();
        // Clearing reports a selection change, which lets go of the links of a removed orbel.
        table.clearSelection();
        // No row stays marked as current without being selected: the keyboard starts afresh.
        table.selectionModel()->clearCurrentIndex();
        break;
    default:
        return;
    }
    m_tables.updateHints();
    m_document.markModified();
}

void EditingCommands::linkButtonClicked(int segment)
{
    LinkTableDataSource& links = m_tables.linkDataSource();
    LinkTableView& table = m_tables.linkTable();
    switch (segment) {
    case 0:
        links.addLink(m_document.freshIconFilename());
        m_tables.linkModel().reloadData();
        break;
    case 1:
        links.removeLinks(m_tables.selectedLinkRows());
        m_tables.linkModel().reloadData();
        table.clearSelection();
        table.selectionModel()->clearCurrentIndex();
        break;
    default:
        return;
    }
    m_tables.updateHints();
    m_document.markModified();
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
