#include "app/IconWorkflow.h"

#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "imaging/ImageOps.h"
#include "views/LinkTableDataSource.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

void IconWorkflow::updateIconForCurrentLink(const QImage& image)
{
    if (image.isNull())
        return;
    const QItemSelectionModel* selection = m_controller.window().linkTable->selectionModel();
    if (!selection)
        return;
    const QModelIndexList selected = selection->selectedIndexes();
    if (selected.isEmpty())
        return;
    const auto lowest =
        std::min_element(selected.begin(), selected.end(),
                         [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    m_controller.linkTableDataSource().setLinkIcon(polishLinkIcon(image), lowest->row());
    m_controller.documentChanged();
    m_controller.followSelection();
}

QImage IconWorkflow::polishLinkIcon(const QImage& image)
{
    return ImageOps::polishLinkIcon(image);
}
