/*
 * The dialog is built once with its children in a vertical layout: the explanation, a read-only
 * field holding the page file's path, and a default Close button. setPagePath and pagePath only
 * write and read that field, so the same dialog can show a new path after each save.
 */
#include "app/SaveWarningDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SaveWarningDialog::SaveWarningDialog(QWidget* window) : QDialog(window), m_pathEdit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("saveWarningPanel"));
    setWindowTitle(tr("Page Saved"));
    // Window modal: it blocks input to its own window only, not to the whole application.
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(tr("Your page is saved. To use it as your start page, point your web browser's "
                               "home page at this file:"),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    m_pathEdit->setObjectName(QStringLiteral("saveWarningPanelTextField"));
    m_pathEdit->setReadOnly(true);
    m_pathEdit->setMinimumWidth(420);
    layout->addWidget(m_pathEdit);
    auto* closeButton = new QPushButton(tr("Close"), this);
    closeButton->setDefault(true);
    // Hiding leaves the dialog alive as a child of window, ready for the next save.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
}

QString SaveWarningDialog::pagePath() const
{
    return m_pathEdit->text();
}

void SaveWarningDialog::setPagePath(const QString& path)
{
    m_pathEdit->setText(path);
}
