/*
 * Undo command for a link's icon that is created after the change. The first redo, run by the
 * stack's push, is skipped; every later undo or redo writes the image and file name back, marks
 * the page modified, shows the holding orbel and selects the link.
 */
#include "app/LinkIconEdit.h"

#include "app/PageTables.h"
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"

LinkIconEdit::LinkIconEdit(PageDocument& document, PageTables& tables, std::shared_ptr<Link> link,
                           const Icon& before, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), m_document(document), m_tables(tables), m_link(std::move(link)),
      m_before(before), m_after(iconOf(*m_link))
{}

void LinkIconEdit::redo()
{
    // The history is handed the change once made: the page and what the user looks at stay as they are.
    if (m_done) {
        m_done = false;
        return;
    }
    apply(m_after);
}

void LinkIconEdit::apply(const Icon& icon)
{
    m_link->setIcon(icon.image);
    m_link->setIconFilename(icon.filename);
    m_document.markModified();
    // A link no orbel holds any more still gets its icon, but nothing is shown or selected.
    if (const auto orbel = orbelOf(m_document, *m_link)) {
        m_tables.showOrbel(orbel);
        const int row = m_tables.linkModel().rowOf(m_link.get());
        if (row >= 0)
            m_tables.selectLinkRows({row});
    }
    m_tables.followSelection();
}

std::shared_ptr<Orbel> LinkIconEdit::orbelOf(const PageDocument& document, const Link& link)
{
    const auto profile = document.profile();
    if (!profile)
        return nullptr;
    for (const auto& orbel : *profile->orbels()) {
        for (const auto& held : *orbel->links()) {
            // Matched by identity, not by content: two equal links in different orbels are told
            // apart.
            if (held.get() == &link)
                return orbel;
        }
    }
    return nullptr;
}
