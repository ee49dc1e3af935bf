#include "app/IconWorkflow.h"

#include "app/PageTables.h"
#include "imaging/ImageOps.h"
#include "model/PageDocument.h"

void IconWorkflow::setCurrentLinkIcon(const QImage& image)
{
    if (image.isNull())
        return;
    const RowIndexSet selected = m_tables.selectedLinkRows();
    if (selected.empty())
        return;
    const std::shared_ptr<Link> link = m_tables.linkModel().link(*selected.begin());
    if (!link)
        return;
    m_document.replaceLinkIcon(*link, polishLinkIcon(image));
    m_document.markModified();
    m_tables.followSelection();
}

QImage IconWorkflow::polishLinkIcon(const QImage& image)
{
    return ImageOps::polishLinkIcon(image);
}
