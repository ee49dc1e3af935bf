#include "app/IconWorkflow.h"

#include "app/PageTables.h"
#include "imaging/ImageOps.h"
#include "model/PageDocument.h"

void IconWorkflow::updateIconForCurrentLink(const QImage& image)
{
    if (image.isNull())
        return;
    const RowIndexSet selected = m_tables.selectedLinkRows();
    if (selected.empty())
        return;
    m_tables.linkDataSource().setLinkIcon(polishLinkIcon(image), *selected.begin());
    m_document.markModified();
    m_tables.followSelection();
}

QImage IconWorkflow::polishLinkIcon(const QImage& image)
{
    return ImageOps::polishLinkIcon(image);
}
