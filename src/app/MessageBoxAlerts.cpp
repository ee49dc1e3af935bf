#include "app/MessageBoxAlerts.h"

#include <QFileDialog>
#include <QFileInfo>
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

namespace {

// Runs the dialog once: the chosen item, null when cancelled.
QString chooseOnEntering(QFileDialog& dialog, QString& entered)
{
    entered.clear();
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return !entered.isEmpty() ? entered : dialog.selectedFiles().value(0);
}

// A page folder is the document itself: entering one in a panel chooses it, as a click on a file would.
void acceptPageFolders(QFileDialog& dialog, const QString& suffix, QString& entered)
{
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                     [&dialog, suffix, &entered](const QString& folder) {
                         if (folder.endsWith(suffix)) {
                             entered = folder;
                             static_cast<QDialog&>(dialog).done(QDialog::Accepted);
                         }
                     });
}

} // namespace

QString MessageBoxAlerts::runSavePanel(const QString& startFolder, const QString& fileType)
{
    const QString suffix = QLatin1Char('.') + fileType;
    QFileDialog dialog(m_window, QString(), startFolder);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog's own question knows files only; a page is a folder, asked about below.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(QStringLiteral("Rizava pages (*%1)").arg(suffix));
    dialog.setDefaultSuffix(fileType);
    QString entered;
    acceptPageFolders(dialog, suffix, entered);
    for (;;) {
        QString chosen = chooseOnEntering(dialog, entered);
        if (chosen.isEmpty())
            return {};
        // "Home.v2" keeps its dot but is still a page: the type is added whenever it is missing.
        if (!chosen.endsWith(suffix))
            chosen += suffix;
        if (!QFileInfo::exists(chosen) || confirmReplacing(chosen))
            return chosen;
        dialog.setDirectory(QFileInfo(chosen).absolutePath());
    }
}

bool MessageBoxAlerts::confirmReplacing(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return runAlert({QStringLiteral("\u201C%1\u201D already exists. Do you want to replace it?").arg(name),
                     QStringLiteral("The page folder and every icon in it will be replaced by this page."),
                     {QStringLiteral("Replace"), QStringLiteral("Cancel")},
                     Presentation::Sheet}) == 1;
}

QString MessageBoxAlerts::runOpenPanel(const QString& startFolder, const QString& fileType)
{
    // A page is a folder: the dialog chooses folders, and only those named as pages are taken.
    const QString suffix = QLatin1Char('.') + fileType;
    QFileDialog dialog(m_window, QString(), startFolder);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("Rizava pages (*%1)").arg(suffix));
    QString entered;
    acceptPageFolders(dialog, suffix, entered);
    for (;;) {
        const QString chosen = chooseOnEntering(dialog, entered);
        if (chosen.isEmpty() || (chosen.endsWith(suffix) && QFileInfo(chosen).isDir()))
            return chosen;
    }
}
