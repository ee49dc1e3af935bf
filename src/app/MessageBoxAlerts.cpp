#include "app/MessageBoxAlerts.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

int MessageBoxAlerts::runAlert(const Alert& alert)
{
    QMessageBox box(m_window);
    box.setWindowModality(alert.presentation == Presentation::Sheet ? Qt::WindowModal : Qt::ApplicationModal);
    box.setIcon(QMessageBox::Warning);
    // Texts that carry the user's own words (orbel titles, paths) are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(alert.title);
    box.setInformativeText(alert.informativeText);
    // setTextFormat reaches only the title; the informative text would be guessed to be markup.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    QAbstractButton* first = nullptr;
    if (alert.buttons.isEmpty()) {
        first = box.addButton(QMessageBox::Ok);
    } else {
        first = box.addButton(alert.buttons.at(0), QMessageBox::AcceptRole);
        box.setDefaultButton(static_cast<QPushButton*>(first));
    }
    if (alert.buttons.size() > 1)
        box.setEscapeButton(box.addButton(alert.buttons.at(1), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == first ? 1 : 0;
}

QString MessageBoxAlerts::runSavePanel(const QString& startFolder, const QString& fileType)
{
    QFileDialog dialog(m_window, QString(), startFolder);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Rizava pages (*.%1)").arg(fileType));
    dialog.setDefaultSuffix(fileType);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString MessageBoxAlerts::runOpenPanel(const QString& startFolder, const QString& fileType)
{
    // A page is a folder: the dialog chooses folders, and only those named as pages are accepted.
    QFileDialog dialog(m_window, QString(), startFolder);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("Rizava pages (*.%1)").arg(fileType));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    return chosen.endsWith(QLatin1Char('.') + fileType) ? chosen : QString();
}
