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
    if (alert.buttons.size() > 1) {
        QAbstractButton* second = box.addButton(alert.buttons.at(1), QMessageBox::RejectRole);
        // The close box answers as Escape does.
        box.setEscapeButton(alert.answerOnEscape == 1 ? first : second);
    }
    box.exec();
    return box.clickedButton() == first ? 1 : 0;
}

namespace {

// A page folder is the document itself: taking one (its name typed, or the folder entered) chooses it, as
// a file would be chosen, where a plain file dialog would only step into it.
class PagePanel : public QFileDialog
{
public:
    PagePanel(QWidget* parent, const QString& startFolder, const QString& fileType)
        : QFileDialog(parent, QString(), startFolder), m_suffix(QLatin1Char('.') + fileType)
    {
        setWindowModality(Qt::WindowModal);
        setOption(QFileDialog::DontUseNativeDialog);
        setNameFilter(QStringLiteral("Rizava pages (*%1)").arg(m_suffix));
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) {
            if (isPageFolder(folder))
                choose(folder);
        });
    }

    QString suffix() const { return m_suffix; }

    // Runs the panel once: the chosen item, null when cancelled.
    QString run()
    {
        m_chosen.clear();
        if (exec() != QDialog::Accepted)
            return {};
        return !m_chosen.isEmpty() ? m_chosen : selectedFiles().value(0);
    }

    void accept() override
    {
        const QString typed = selectedFiles().value(0);
        if (isPageFolder(typed))
            choose(typed);
        else
            QFileDialog::accept();
    }

private:
    bool isPageFolder(const QString& path) const
    {
        return path.endsWith(m_suffix) && QFileInfo(path).isDir();
    }
    void choose(const QString& folder)
    {
        m_chosen = folder;
        QDialog::accept();
    }

    QString m_suffix;
    QString m_chosen;
};

} // namespace

QString MessageBoxAlerts::runSavePanel(const QString& startFolder, const QString& fileType)
{
    PagePanel panel(m_window, startFolder, fileType);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog's own question knows files only; a page is a folder, asked about below.
    panel.setOption(QFileDialog::DontConfirmOverwrite);
    panel.setDefaultSuffix(fileType);
    for (;;) {
        QString chosen = panel.run();
        if (chosen.isEmpty())
            return {};
        // "Home.v2" keeps its dot but is still a page: the type is added whenever it is missing.
        if (!chosen.endsWith(panel.suffix()))
            chosen += panel.suffix();
        if (!QFileInfo::exists(chosen) || confirmReplacing(chosen))
            return chosen;
        panel.setDirectory(QFileInfo(chosen).absolutePath());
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
    // A page is a folder: the panel chooses folders, and asks again until it is given a page folder.
    PagePanel panel(m_window, startFolder, fileType);
    panel.setFileMode(QFileDialog::Directory);
    for (;;) {
        const QString chosen = panel.run();
        if (chosen.isEmpty() || (chosen.endsWith(panel.suffix()) && QFileInfo(chosen).isDir()))
            return chosen;
    }
}
