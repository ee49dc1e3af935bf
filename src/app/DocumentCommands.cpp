#include "app/DocumentCommands.h"

#include "app/BusyCursor.h"
#include "app/Desktop.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/SaveWarningPanel.h"
#include "model/OrbelProfile.h"
#include "views/Alerts.h"
#include "views/DataSourceTableModel.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QUrl>

namespace {

const QString pageFileType = QStringLiteral("rizava");

bool hasPlace(const OrbelProfile& profile)
{
    return !profile.filename().isEmpty() && !profile.basePath().isEmpty();
}

} // namespace

DocumentCommands::PlaceOfItem DocumentCommands::splitPath(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QString(), clean};
    return {slash == 0 ? QStringLiteral("/") : clean.left(slash), clean.mid(slash + 1)};
}

bool DocumentCommands::reviewBeforeSaving()
{
    const QString reason = m_controller.currentProfile()->reasonWhyNotToSave();
    if (reason.isNull())
        return true;
    // Escape means "Ok": the user is not asked again, and nothing is saved.
    const int answer = m_controller.alerts().runAlert({QStringLiteral("Take my word for it!"),
                                                       reason,
                                                       {QStringLiteral("Ok"), QStringLiteral("Save Anyway")},
                                                       Alerts::Presentation::Modal,
                                                       1});
    return answer == 0;
}

void DocumentCommands::showSaveFailed()
{
    m_controller.alerts().runAlert(
        {QStringLiteral("save failed"), QStringLiteral(" "), {QStringLiteral("Ok")}});
}

void DocumentCommands::save()
{
    const auto profile = m_controller.currentProfile();
    if (!profile)
        return;
    if (!hasPlace(*profile)) {
        saveAs();
        return;
    }
    if (!reviewBeforeSaving())
        return;
    bool saved = false;
    {
        const BusyCursor busy;
        saved = profile->saveToBaseFolder(profile->basePath(), profile->filename());
    }
    if (saved)
        m_controller.updateMenu();
    else
        showSaveFailed();
}

void DocumentCommands::saveAs()
{
    if (!m_controller.currentProfile() || !reviewBeforeSaving())
        return;
    saveTo(m_controller.alerts().runSavePanel(m_controller.lastUsedSaveLoadPath(), pageFileType));
}

void DocumentCommands::saveTo(const QString& path)
{
    const auto profile = m_controller.currentProfile();
    if (path.isEmpty() || !profile)
        return;
    const PlaceOfItem place = splitPath(path);
    bool saved = false;
    {
        const BusyCursor busy;
        saved = profile->saveToBaseFolder(place.base, place.name);
    }
    if (!saved) {
        showSaveFailed();
        return;
    }
    m_controller.updateMenu();
    m_controller.setLastUsedSaveLoadPath(place.base);
    showSaveWarningPanel(profile->pageHtmlPath());
}

void DocumentCommands::showSaveWarningPanel(const QString& pageHtmlPath)
{
    if (!m_saveWarningPanel) {
        m_saveWarningPanel = new SaveWarningPanel(&m_controller.window());
        QObject::connect(m_saveWarningPanel->closeButton, &QPushButton::clicked, &m_controller,
                         [this] { closeSaveWarningPanel(); });
    }
    m_saveWarningPanel->saveWarningPanelTextField->setText(pageHtmlPath);
    m_saveWarningPanel->open();
}

void DocumentCommands::closeSaveWarningPanel()
{
    if (m_saveWarningPanel)
        m_saveWarningPanel->hide();
}

void DocumentCommands::loadPageInBrowser()
{
    const auto profile = m_controller.currentProfile();
    if (!profile || !hasPlace(*profile))
        return;
    m_controller.desktop().openUrl(QUrl::fromLocalFile(profile->pageHtmlPath()));
}

bool DocumentCommands::confirmDiscard(const QString& text, const QString& goAhead)
{
    const auto profile = m_controller.currentProfile();
    if (!profile || !profile->needsToBeSaved())
        return true;
    const int answer = m_controller.alerts().runAlert(
        {QStringLiteral("Sure?"), text, {goAhead, QStringLiteral("Cancel")}, Alerts::Presentation::Sheet});
    return answer == 1;
}

void DocumentCommands::openPage()
{
    if (!confirmDiscard(
            QStringLiteral("You have unsaved changes. If you open a new profile before saving, all "
                           "changes since the last save will be lost."),
            QStringLiteral("Go Ahead")))
        return;
    openFrom(m_controller.alerts().runOpenPanel(m_controller.lastUsedSaveLoadPath(), pageFileType));
}

void DocumentCommands::openFrom(const QString& path)
{
    if (path.isEmpty())
        return;
    const PlaceOfItem place = splitPath(path);
    std::shared_ptr<OrbelProfile> loaded;
    {
        const BusyCursor busy;
        loaded = OrbelProfile::fromPageFolder(place.base, place.name);
    }
    if (!loaded) {
        m_controller.alerts().runAlert(
            {QStringLiteral("Sorry!"),
             QStringLiteral(
                 "The orbels profile you're trying to load is too weird. I can't make heads or tails "
                 "of it :("),
             {QStringLiteral("Ok")}});
        return;
    }
    MainWindow& window = m_controller.window();
    m_controller.setLastUsedSaveLoadPath(place.base);
    m_controller.setCurrentProfile(loaded);
    window.profileTitleTextField->setText(loaded->title());
    m_controller.orbelTableModel().reloadData();
    window.orbelTable->selectionModel()->clearSelection();
    window.orbelTable->selectRow(0);
    m_controller.followSelection();
    m_controller.updateMenu();
}

void DocumentCommands::closePage()
{
    if (!m_controller.currentProfile() ||
        !confirmDiscard(
            QStringLiteral("You have unsaved changes. If you close this profile before saving, all "
                           "changes will be lost."),
            QStringLiteral("Close")))
        return;
    startFreshProfile();
}

void DocumentCommands::newPage()
{
    if (!confirmDiscard(QStringLiteral("You have unsaved changes. If you start a new page before saving, all "
                                       "changes will be lost."),
                        QStringLiteral("New Page")))
        return;
    startFreshProfile();
}

void DocumentCommands::startFreshProfile()
{
    MainWindow& window = m_controller.window();
    m_controller.setCurrentProfile(std::make_shared<OrbelProfile>());
    m_controller.linkTableDataSource().setLinks(nullptr);
    // The field shows the title the fresh page has, and would save, as at start-up.
    window.profileTitleTextField->setText(m_controller.currentProfile()->title());
    m_controller.orbelTableModel().reloadData();
    m_controller.linkTableModel().reloadData();
    // The hints and the icon button follow the emptied tables too, as after Open.
    m_controller.followSelection();
    m_controller.updateMenu();
}

void DocumentCommands::revert()
{
    const auto profile = m_controller.currentProfile();
    if (!profile || !hasPlace(*profile) ||
        !confirmDiscard(
            QStringLiteral("If you go back to the saved page, all changes since the last save will be lost."),
            QStringLiteral("Revert")))
        return;
    // Reading the page folder again is exactly an Open of it, the failure alert included.
    openFrom(profile->pageFolderPath());
}
