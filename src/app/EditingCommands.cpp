#include "app/EditingCommands.h"

#include "app/PageTables.h"
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "model/ProfileText.h"
#include "views/EditableTableView.h"
#include "views/LinkTableView.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>

EditingCommands::EditingCommands(PageDocument& document, PageTables& tables, QLineEdit& titleField,
                                 QObject* parent)
    : QObject(parent), m_document(document), m_tables(tables), m_titleField(titleField),
      m_addOrbelAction(makeAction(tr("Add Orbel"), QStringLiteral("+"), &EditingCommands::addOrbel)),
      m_removeOrbelsAction(
          makeAction(tr("Remove Orbels"), QStringLiteral("\u2212"), &EditingCommands::removeOrbels)),
      m_combineOrbelsAction(makeAction(tr("Combine Orbels"), tr("Combine"), &EditingCommands::combineOrbels)),
      m_addLinkAction(makeAction(tr("Add Link"), QStringLiteral("+"), &EditingCommands::addLink)),
      m_removeLinksAction(
          makeAction(tr("Remove Links"), QStringLiteral("\u2212"), &EditingCommands::removeLinks))
{
    connect(&document, &PageDocument::edited, this, &EditingCommands::forgetTitleBaseline);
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
    connect(action, &QAction::triggered, this, command);
    return action;
}

void EditingCommands::updateActions()
{
    const bool page = m_document.profile() != nullptr;
    for (QAction* action : {m_addOrbelAction, m_removeOrbelsAction, m_combineOrbelsAction, m_addLinkAction,
                            m_removeLinksAction})
        action->setEnabled(page);
}

void EditingCommands::showProfile()
{
    const auto profile = m_document.profile();
    // The field shows the title the page has, and would save.
    m_titleField.setText(profile ? profile->title() : QString());
    m_tables.showProfile();
}

void EditingCommands::addOrbel()
{
    m_tables.orbelModel().addOrbel();
}

void EditingCommands::removeOrbels()
{
    const bool changed = !m_tables.orbelModel().removeOrbels(m_tables.selectedOrbelRows()).isEmpty();
    startSelectionAfresh(m_tables.orbelTable());
    if (!changed)
        markUnchangedPage();
}

void EditingCommands::combineOrbels()
{
    const bool changed = m_tables.orbelModel().combineOrbels(m_tables.selectedOrbelRows()) != nullptr;
    startSelectionAfresh(m_tables.orbelTable());
    if (!changed)
        markUnchangedPage();
}

void EditingCommands::addLink()
{
    LinkListModel& links = m_tables.linkModel();
    const bool changed = links.orbel() != nullptr;
    links.addLink({}, {}, {}, m_document.freshIconFilename());
    if (!changed)
        markUnchangedPage();
}

void EditingCommands::removeLinks()
{
    const bool changed = !m_tables.linkModel().removeLinks(m_tables.selectedLinkRows()).isEmpty();
    startSelectionAfresh(m_tables.linkTable());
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
    if (!profile->isModified())
        baseline = TitleBaseline{profile, profile->title()};
    const bool backAsItWas = baseline && baseline->profile.lock() == profile && !baseline->title.isNull() &&
                             text == baseline->title;
    profile->setTitle(text.isNull() ? QString(QLatin1String("")) : text);
    m_document.markModified();
    if (backAsItWas)
        m_document.setModified(false);
    m_titleBaseline = baseline;
}
