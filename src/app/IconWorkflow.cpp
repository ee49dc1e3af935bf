/*
 * Gives the first selected link a new polished icon as one undoable step; polishLinkIcon delegates
 * to ImageOps.
 */
#include "app/IconWorkflow.h"

#include "app/LinkIconEdit.h"
#include "app/PageTables.h"
#include "imaging/ImageOps.h"
#include "model/PageDocument.h"

#include <QCoreApplication>

void IconWorkflow::setCurrentLinkIcon(const QImage& image)
{
    if (image.isNull())
        return;
    const RowIndexSet selected = m_tables.selectedLinkRows();
    if (selected.empty())
        return;
    // The first row in the set's order is used, even when more rows are selected.
    const std::shared_ptr<Link> link = m_tables.linkModel().link(*selected.begin());
    if (!link)
        return;
    // The old icon is taken before the replacement, and the command is built after it, because
    // LinkIconEdit reads the link's current icon as the new one.
    const LinkIconEdit::Icon before = LinkIconEdit::iconOf(*link);
    m_document.replaceLinkIcon(*link, polishLinkIcon(image));
    m_document.undoStack().push(new LinkIconEdit(m_document, m_tables, link, before,
                                                 QCoreApplication::translate("IconWorkflow", "Change Icon")));
    m_tables.followSelection();
}

QImage IconWorkflow::polishLinkIcon(const QImage& image)
{
    return ImageOps::polishLinkIcon(image);
}
