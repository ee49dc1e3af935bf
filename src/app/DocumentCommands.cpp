/*
 * Carries out the file commands on the profile that the PageDocument holds. Any command that would
 * replace unsaved work first goes through saveOrDiscard or confirmDiscard. Loads and writes run
 * under a busy cursor, and a successful open or save records the page folder in the application's
 * recent list and in the desktop's recently used list. makeActions makes the actions once, and
 * updateActions enables them again whenever the document's state or the grabber's grabbing
 * changes. m_lastUsedSaveLoadPath moves only on a successful open or Save As, and
 * m_reviewSavedPast lasts until the profile is replaced.
 */
#include "app/DocumentCommands.h"

#include "app/GrabberRoundTrip.h"
#include "app/SaveWarningDialog.h"
#include "app/StartFolder.h"
#include "desktop/BusyCursor.h"
#include "desktop/Desktop.h"
#include "desktop/RecentlyUsedList.h"
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "model/Paths.h"
#include "views/Alerts.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QUrl>

namespace {

// The ending the open and save panels filter on, and the one proposedPageName appends after a dot.
const QString pageFileType = QStringLiteral("rizava");
// Time for a desktop file dialog in this process to write the recently used list after it closed.
constexpr int desktopListSettleMilliseconds = 2000;

} // namespace

DocumentCommands::DocumentCommands(PageDocument& document, const GrabberRoundTrip& grabber, Alerts& alerts,
                                   Desktop& desktop, QWidget& window, QObject* parent)
    : QObject(parent), m_document(document), m_alerts(alerts), m_desktop(desktop), m_window(window),
      m_lastUsedSaveLoadPath(StartFolder::chooseForUser()), m_grabber(grabber),
      m_newAction(new QAction(tr("&New"), this)), m_openAction(new QAction(tr("&Open\u2026"), this)),
      m_closeAction(new QAction(tr("&Close"), this)), m_saveAction(new QAction(tr("&Save"), this)),
      m_saveAsAction(new QAction(tr("Save &As\u2026"), this)), m_saveKeySavesAsAction(new QAction(this)),
      m_revertAction(new QAction(tr("&Revert"), this)),
      m_loadPageInBrowserAction(new QAction(tr("Load Page in Browser"), this)),
      m_openRecentMenu(new QMenu(tr("Open &Recent"), &window))
{
    makeActions();
    connect(&document, &PageDocument::stateChanged, this, &DocumentCommands::updateActions);
    connect(&grabber, &GrabberRoundTrip::grabbingChanged, this, &DocumentCommands::updateActions);
    // A replaced profile gets its review warnings asked afresh, even if they match the one the
    // last profile was saved past.
    connect(&document, &PageDocument::profileReplaced, this, [this] { m_reviewSavedPast.clear(); });
    // Sets the first enabled states before the document or the grabber has signalled anything.
    updateActions();
}

void DocumentCommands::makeActions()
{
    m_newAction->setShortcut(QKeySequence::New);
    m_openAction->setShortcut(QKeySequence::Open);
    m_closeAction->setShortcut(QKeySequence::Close);
    m_saveAction->setShortcut(QKeySequence::Save);
    // Some desktops bind no key to Save As; the common one then.
    m_saveAsAction->setShortcut(QKeySequence::keyBindings(QKeySequence::SaveAs)
                                    .value(0, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    // This action carries the same key as Save. updateActions keeps at most one of the two
    // enabled, so the key reaches Save when the page has a place and Save As otherwise.
    m_saveKeySavesAsAction->setShortcut(QKeySequence::Save);
    connect(m_newAction, &QAction::triggered, this, &DocumentCommands::newPage);
    connect(m_openAction, &QAction::triggered, this, &DocumentCommands::openPage);
    connect(m_closeAction, &QAction::triggered, this, &DocumentCommands::closePage);
    connect(m_saveAction, &QAction::triggered, this, &DocumentCommands::save);
    connect(m_saveAsAction, &QAction::triggered, this, &DocumentCommands::saveAs);
    connect(m_saveKeySavesAsAction, &QAction::triggered, this, &DocumentCommands::saveAs);
    connect(m_revertAction, &QAction::triggered, this, &DocumentCommands::revert);
    connect(m_loadPageInBrowserAction, &QAction::triggered, this, &DocumentCommands::loadPageInBrowser);
    // Read when shown: pages that went away since are left out.
    connect(m_openRecentMenu, &QMenu::aboutToShow, this, &DocumentCommands::fillOpenRecentMenu);
}

// The menu is rebuilt from scratch each time it opens. Each entry's lambda captures its own copy
// of the path, so an entry opens exactly the folder it shows.
void DocumentCommands::fillOpenRecentMenu()
{
    // clear() removes the entries of the last showing; those the menu owns are deleted with them.
    m_openRecentMenu->clear();
    const QStringList pages = m_recentPages.pages();
    for (const QString& page : pages) {
        // The folder's name says which page; the whole path, in the tip, where it is.
        QAction* open = m_openRecentMenu->addAction(QFileInfo(page).fileName());
        open->setToolTip(page);
        open->setStatusTip(page);
        connect(open, &QAction::triggered, this, [this, page] { openRecentPage(page); });
    }
    // A disabled entry keeps an empty menu from looking broken.
    if (pages.isEmpty())
        m_openRecentMenu->addAction(tr("No Recent Pages"))->setEnabled(false);
}

void DocumentCommands::openRecentPage(const QString& pagePath)
{
    // Stops while the grabber is grabbing, and when the user cancels the question. It also stops
    // when the chosen save fails.
    if (m_grabber.isGrabbing() ||
        !saveOrDiscard(openDiscardText(), QStringLiteral("Go Ahead"), Alerts::Presentation::WindowModal))
        return;
    openFrom(pagePath);
}

void DocumentCommands::notePageUsed(const QString& pagePath)
{
    // The application's own list puts the page first.
    m_recentPages.add(pagePath);
    // File managers and launchers list it too; a list that cannot be updated costs the user nothing here.
    const auto addToDesktopList = [pagePath] {
        // The page is registered as a folder, together with the command that opens it again; %u
        // stands for the page's location.
        RecentlyUsedList().add(pagePath, QStringLiteral("inode/directory"), QStringLiteral("Rizava"),
                               QStringLiteral("'rizava %u'"));
    };
    addToDesktopList();
    // The desktop's own file dialog, run in this process, records what was chosen in the same list a
    // moment later from what it read before: the page is put back should that have dropped it.
    QTimer::singleShot(desktopListSettleMilliseconds, this, [pagePath, addToDesktopList] {
        if (!RecentlyUsedList().contains(pagePath))
            addToDesktopList();
    });
}

void DocumentCommands::updateActions()
{
    const auto profile = m_document.profile();
    const bool unsaved = profile && profile->isModified();
    // placed needs a folder to save into and a title. A null title counts as none, while an empty
    // one counts as a title.
    const bool placed = profile && !profile->basePath().isEmpty() && !profile->title().isNull();
    const bool grabbing = m_grabber.isGrabbing();
    // For example, on a new page with edits, unsaved is true and placed is false: Save is off,
    // Save As is on, and the Save key saves as. Once the page is saved and edited again, Save is
    // on and its twin is off.
    m_saveAction->setEnabled(placed && unsaved);
    m_saveAsAction->setEnabled(unsaved);
    // Never on together with Save, or the key would be ambiguous and do nothing.
    m_saveKeySavesAsAction->setEnabled(!m_saveAction->isEnabled() && m_saveAsAction->isEnabled());
    // Close is offered for a page that has a place even without changes, since it still replaces
    // that page with an empty one.
    m_closeAction->setEnabled((placed || unsaved) && !grabbing);
    m_newAction->setEnabled(!grabbing);
    m_openAction->setEnabled(!grabbing);
    m_openRecentMenu->setEnabled(!grabbing);
    m_revertAction->setEnabled(placed && !grabbing);
    m_loadPageInBrowserAction->setEnabled(placed);
}

bool DocumentCommands::reviewBeforeSaving()
{
    const QString reason = m_document.profile()->reasonWhyNotToSave();
    // Asked once: a warning the user saved past is not shown again while it stays the same.
    if (reason.isNull() || reason == m_reviewSavedPast) {
        m_reviewSavedPast = reason;
        return true;
    }
    // Escape means "Ok": the user is not asked again, and nothing is saved.
    const Alerts::Answer answer = m_alerts.runAlert({QStringLiteral("Take my word for it!"),
                                                     reason,
                                                     {QStringLiteral("Ok"), QStringLiteral("Save Anyway")},
                                                     Alerts::Presentation::Modal,
                                                     Alerts::Answer::FirstButton});
    // m_reviewSavedPast is left as it was, so the next save shows this warning again.
    if (answer != Alerts::Answer::SecondButton)
        return false;
    m_reviewSavedPast = reason;
    return true;
}

void DocumentCommands::showSaveFailed(const QString& reason)
{
    // The page folder's own words for what failed and why, as the command-line tool prints them.
    const QString because = reason.isEmpty() ? QStringLiteral(" ") : reason;
    m_alerts.runAlert({QStringLiteral("save failed"), because, {QStringLiteral("Ok")}});
}

bool DocumentCommands::save()
{
    const auto profile = m_document.profile();
    if (!profile)
        return false;
    // A profile without a place goes to Save As, which runs the review itself, so the review below
    // runs only for a placed profile.
    if (!m_document.hasPlace())
        return saveAs();
    if (!reviewBeforeSaving())
        return false;
    bool saved = false;
    QString reason;
    {
        // The busy cursor covers only the write, so it is gone before any failure alert opens.
        const BusyCursor busy;
        saved = m_document.saveTo(profile->basePath(), profile->filename(), &reason);
    }
    if (!saved) {
        showSaveFailed(reason);
        return false;
    }
    // Unlike saveTo, a plain save leaves the panels' start folder alone and shows no save warning
    // dialog.
    notePageUsed(profile->pageFolderPath());
    return true;
}

bool DocumentCommands::saveAs()
{
    // The review comes before the panel, so declining it asks for no location.
    if (!m_document.profile() || !reviewBeforeSaving())
        return false;
    // A cancelled panel gives a null path, and saveTo then returns false.
    return saveTo(m_alerts.getSavePath(m_lastUsedSaveLoadPath, pageFileType,
                                       proposedPageName(m_document.profile()->title())));
}

// For example, the title "../My/Links" followed by a tab becomes "..␣My␣Links␣" plus a space,
// "..␣My␣Links" after simplified(), "␣My␣Links" without the dots, and "My Links" after trimmed().
// The result is "My Links.rizava".
QString DocumentCommands::proposedPageName(const QString& title)
{
    // A file name keeps no slash, no control character and no leading dot (a hidden folder the user
    // would not find again), and stays well short of the file system's limit.
    constexpr int longestName = 100;
    QString name;
    for (const QChar c : title)
        name += c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
                    ? QChar(u' ')
                    : c;
    // simplified() also folds each run of replaced characters and blanks into a single space.
    name = name.simplified();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // Trimmed again, because removing the dots or cutting at 100 characters may leave a space at
    // either end.
    name = name.left(longestName).trimmed();
    // An empty title, a null one, or a title made only of dots and blanks ends up here.
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    return name + QLatin1Char('.') + pageFileType;
}

bool DocumentCommands::saveTo(const QString& path)
{
    const auto profile = m_document.profile();
    if (path.isEmpty() || !profile)
        return false;
    // The chosen path is split into the folder it lies in and its own name, which the document's
    // saveTo takes separately.
    const Paths::PlaceOfItem place = Paths::splitPath(path);
    bool saved = false;
    QString reason;
    {
        const BusyCursor busy;
        saved = m_document.saveTo(place.base, place.name, &reason);
    }
    if (!saved) {
        showSaveFailed(reason);
        return false;
    }
    // This happens only after success: the panels next start where this page was saved.
    m_lastUsedSaveLoadPath = place.base;
    notePageUsed(profile->pageFolderPath());
    showSaveWarningDialog(profile->pageHtmlPath());
    return true;
}

void DocumentCommands::showSaveWarningDialog(const QString& pageHtmlPath)
{
    // The dialog is made once, with the window as its parent, and reused by later saves.
    if (!m_saveWarningDialog)
        m_saveWarningDialog = new SaveWarningDialog(&m_window);
    m_saveWarningDialog->setPagePath(pageHtmlPath);
    m_saveWarningDialog->open();
}

void DocumentCommands::closeSaveWarningDialog()
{
    // It is hidden rather than deleted, so the next Save As shows the same dialog again.
    if (m_saveWarningDialog)
        m_saveWarningDialog->hide();
}

void DocumentCommands::loadPageInBrowser()
{
    const auto profile = m_document.profile();
    if (!profile || !m_document.hasPlace())
        return;
    m_desktop.openUrl(QUrl::fromLocalFile(profile->pageHtmlPath()));
}

bool DocumentCommands::confirmDiscard(const QString& text, const QString& goAhead)
{
    // Without a profile, or with nothing unsaved, this passes without asking. Only the first
    // button lets the command go on.
    const auto profile = m_document.profile();
    if (!profile || !profile->isModified())
        return true;
    return m_alerts.runAlert({QStringLiteral("Sure?"),
                              text,
                              {goAhead, QStringLiteral("Cancel")},
                              Alerts::Presentation::WindowModal}) == Alerts::Answer::FirstButton;
}

bool DocumentCommands::saveOrDiscard(const QString& text, const QString& discard,
                                     Alerts::Presentation presentation)
{
    const auto profile = m_document.profile();
    // Without a profile, or with nothing unsaved, the command goes on without a question.
    if (!profile || !profile->isModified())
        return true;
    // Enter saves: the choice that keeps the work is the one a hurried key press makes.
    switch (m_alerts.runAlert({QStringLiteral("Sure?"),
                               text,
                               {QStringLiteral("Save"), discard, QStringLiteral("Cancel")},
                               presentation,
                               Alerts::Answer::ThirdButton})) {
    case Alerts::Answer::FirstButton:
        // save() sends a page without a place to Save As. A cancelled panel, a declined review or
        // a failed write then returns false and stops the command.
        return save();
    case Alerts::Answer::SecondButton:
        return true;
    case Alerts::Answer::ThirdButton:
        // Cancel gives false, and the caller leaves the page as it was.
        break;
    }
    return false;
}

QString DocumentCommands::openDiscardText()
{
    return QStringLiteral("You have unsaved changes. If you open a new profile before saving, all changes "
                          "since the last save will be lost.");
}

void DocumentCommands::openPage()
{
    if (!saveOrDiscard(openDiscardText(), QStringLiteral("Go Ahead"), Alerts::Presentation::WindowModal))
        return;
    // A cancelled panel gives a null path, and openFrom returns at once.
    openFrom(m_alerts.getOpenPath(m_lastUsedSaveLoadPath, pageFileType));
}

void DocumentCommands::openFrom(const QString& path)
{
    if (path.isEmpty())
        return;
    const Paths::PlaceOfItem place = Paths::splitPath(path);
    std::shared_ptr<OrbelProfile> loaded;
    {
        const BusyCursor busy;
        // A null result means the folder could not be read as a page.
        loaded = OrbelProfile::fromPageFolder(place.base, place.name);
    }
    // The profile is replaced only after a successful load. A failed read leaves the current page,
    // its changes and the start folder untouched.
    if (!loaded) {
        m_alerts.runAlert(
            {QStringLiteral("Sorry!"), OrbelProfile::loadFailedMessage, {QStringLiteral("Ok")}});
        return;
    }
    m_lastUsedSaveLoadPath = place.base;
    m_document.setProfile(loaded);
    notePageUsed(loaded->pageFolderPath());
}

void DocumentCommands::closePage()
{
    if (!m_document.profile() ||
        !saveOrDiscard(
            QStringLiteral("You have unsaved changes. If you close this profile before saving, all "
                           "changes will be lost."),
            QStringLiteral("Close"), Alerts::Presentation::WindowModal))
        return;
    // Closing leaves a fresh empty profile rather than none, so the editing commands stay enabled.
    m_document.setProfile(std::make_shared<OrbelProfile>());
}

void DocumentCommands::newPage()
{
    if (!saveOrDiscard(QStringLiteral("You have unsaved changes. If you start a new page before saving, all "
                                      "changes will be lost."),
                       QStringLiteral("New Page"), Alerts::Presentation::WindowModal))
        return;
    m_document.setProfile(std::make_shared<OrbelProfile>());
}

void DocumentCommands::revert()
{
    const auto profile = m_document.profile();
    // With no unsaved changes, Revert reads the folder again without asking.
    if (!profile || !m_document.hasPlace() ||
        !confirmDiscard(
            QStringLiteral("If you go back to the saved page, all changes since the last save will be lost."),
            QStringLiteral("Revert")))
        return;
    // Reading the page folder again is exactly an Open of it, the failure alert included.
    openFrom(profile->pageFolderPath());
}
