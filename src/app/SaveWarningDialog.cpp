#include "app/SaveWarningPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SaveWarningPanel::SaveWarningPanel(QWidget* window) : QDialog(window)
{
    setObjectName(QStringLiteral("saveWarningPanel"));
    setWindowTitle(tr("Page Saved"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(tr("Your page is saved. To use it as your start page, point your web browser's "
                               "home page at this file:"),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    saveWarningPanelTextField = new QLineEdit(this);
    saveWarningPanelTextField->setObjectName(QStringLiteral("saveWarningPanelTextField"));
    saveWarningPanelTextField->setReadOnly(true);
    saveWarningPanelTextField->setMinimumWidth(420);
    layout->addWidget(saveWarningPanelTextField);
    closeButton = new QPushButton(tr("Close"), this);
    closeButton->setDefault(true);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
}
