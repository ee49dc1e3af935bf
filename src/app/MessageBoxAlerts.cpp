#include "app/MessageBoxAlerts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

Alerts::Answer MessageBoxAlerts::runAlert(const Alert& alert)
{
    QMessageBox box(m_window);
    box.setWindowModality(alert.presentation == Presentation::WindowModal ? Qt::WindowModal
                                                                          : Qt::ApplicationModal);
    box.setIcon(alert.icon == Icon::Information ? QMessageBox::Information : QMessageBox::Warning);
    // Texts that carry the user's own words (orbel titles, paths) are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(alert.title);
    box.setInformativeText(alert.informativeText);
    // A screen reader reads the alert's title as its name; the explanation should follow it.
    box.setAccessibleDescription(alert.informativeText);
    // setTextFormat reaches only the title; the informative text would be guessed to be markup.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    if (alert.buttons.isEmpty())
        buttons.append(box.addButton(QMessageBox::Ok));
    for (qsizetype n = 0; n < alert.buttons.size(); ++n) {
        // The first acts and is the default; a third is the one that changes nothing, and the second, in
        // an alert of three, acts too, giving something up.
        const QMessageBox::ButtonRole role = n == 0                          ? QMessageBox::AcceptRole
                                             : n == alert.buttons.size() - 1 ? QMessageBox::RejectRole
                                                                             : QMessageBox::DestructiveRole;
        buttons.append(box.addButton(alert.buttons.at(n), role));
    }
    box.setDefaultButton(static_cast<QPushButton*>(buttons.first()));
    // The close box answers as Escape does.
    box.setEscapeButton(buttons.value(qsizetype(alert.answerOnEscape), buttons.last()));
    box.exec();
    const qsizetype clicked = buttons.indexOf(box.clickedButton());
    return clicked < 0 ? alert.answerOnEscape : Answer(clicked);
}

namespace {

// A page folder is the document itself: taking one (its name typed, or the folder entered) chooses it, as
// a file would be chosen, where a plain file dialog would only step into it; so does taking a file inside
// it, which is all a desktop's own dialog in file mode lets the user take there. Anything else taken is
// handed back as the dialog took it (Qt's own dialog steps into a plain folder), for the caller to tell
// the user it is no page. The desktop's own dialog is used where the platform offers one; Qt's otherwise.
class PagePanel : public QFileDialog
{
public:
    PagePanel(QWidget* parent, const QString& startFolder, const QString& fileType, AcceptMode mode)
        : QFileDialog(parent, QString(), startFolder), m_suffix(QLatin1Char('.') + fileType)
    {
        setWindowModality(Qt::WindowModal);
        setAcceptMode(mode);
        setWindowTitle(mode == AcceptOpen ? tr("Open Page") : tr("Save Page"));
        const QString pages = tr("Rizava pages (*%1)").arg(m_suffix);
        // A desktop's dialog that tells nothing of the folders entered (the portal's) takes only files: in
        // a page folder, all files are one choice away, rizava.xml among them.
        if (mode == AcceptOpen)
            setNameFilters({pages, tr("All files (*)")});
        else
            setNameFilter(pages);
        // GTK's dialog, given a folder's path, may go on into the folder's first subfolder: entering the
        // icons folder of a page has gone through the page folder, and chooses it too.
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) {
            const QString page = MessageBoxAlerts::pageChosen(folder, m_suffix);
            if (isPageFolder(page))
                choose(page);
        });
        if (mode == AcceptSave)
            keepSaveLabel();
    }

    QString suffix() const { return m_suffix; }

    bool isPageFolder(const QString& path) const { return MessageBoxAlerts::isPageFolder(path, m_suffix); }

    // Runs the panel once: the chosen item, null when cancelled. Not exec(): a desktop's own dialog runs
    // until the desktop answers, so one closed by choosing a page folder would hide and never return.
    QString run()
    {
        m_chosen.clear();
        QEventLoop loop;
        connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
        open();
        loop.exec(QEventLoop::DialogExec);
        if (result() != QDialog::Accepted)
            return {};
        return !m_chosen.isEmpty() ? m_chosen : selectedFiles().value(0);
    }

    void accept() override
    {
        const QString page = MessageBoxAlerts::pageChosen(selectedFiles().value(0), m_suffix);
        if (isPageFolder(page))
            choose(page);
        else
            QFileDialog::accept();
    }

private:
    // Qt's own dialog labels its button "Open" whenever the typed name is a folder, a page folder
    // included; a Save button of our own keeps saying what it does, and taking a folder still steps into
    // it or chooses the page.
    void keepSaveLabel()
    {
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!buttons)
            return;
        buttons->setStandardButtons(QDialogButtonBox::Cancel);
        QPushButton* save = buttons->addButton(tr("&Save"), QDialogButtonBox::AcceptRole);
        if (style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, this))
            save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton, nullptr, this));
        save->setDefault(true);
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

QString MessageBoxAlerts::getSavePath(const QString& startFolder, const QString& fileType,
                                      const QString& proposedName)
{
    PagePanel panel(m_window, startFolder, fileType, QFileDialog::AcceptSave);
    // The dialog's own question knows files only; a page is a folder, asked about below.
    panel.setOption(QFileDialog::DontConfirmOverwrite);
    panel.setDefaultSuffix(fileType);
    panel.selectFile(proposedName);
    for (;;) {
        QString chosen = pageChosen(panel.run(), panel.suffix());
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
                     Presentation::WindowModal}) == Answer::FirstButton;
}

QString MessageBoxAlerts::getOpenPath(const QString& startFolder, const QString& fileType)
{
    PagePanel panel(m_window, startFolder, fileType, QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::ExistingFile);
    return pageChosen(panel.run(), panel.suffix());
}

bool MessageBoxAlerts::isPageFolder(const QString& path, const QString& suffix)
{
    return path.endsWith(suffix) && QFileInfo(path).isDir();
}

QString MessageBoxAlerts::pageChosen(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || isPageFolder(path, suffix))
        return path;
    const QString folder = QFileInfo(path).absolutePath();
    return isPageFolder(folder, suffix) ? folder : path;
}

QString MessageBoxAlerts::getExportPath(const QString& startFolder, const QString& suggestedName)
{
    QFileDialog panel(m_window, QCoreApplication::translate("MessageBoxAlerts", "Export Bookmarks"),
                      startFolder);
    panel.setWindowModality(Qt::WindowModal);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setNameFilter(QCoreApplication::translate("MessageBoxAlerts", "Bookmark files (*.html *.htm)"));
    panel.setDefaultSuffix(QStringLiteral("html"));
    panel.selectFile(suggestedName);
    return panel.exec() == QDialog::Accepted ? panel.selectedFiles().value(0) : QString();
}
