#include "app/WindowStates.h"

#include "app/MainWindow.h"
#include "model/OrbelProfile.h"

#include <QAction>
#include <QPushButton>

void WindowStates::updateMenu(MainWindow& window, const OrbelProfile* profile, bool grabbing)
{
    const bool exists = profile != nullptr;
    const bool unsaved = exists && profile->needsToBeSaved();
    const bool placed = exists && !profile->basePath().isEmpty() && !profile->title().isNull();
    window.saveMenuItem()->setEnabled(placed && unsaved);
    window.saveAsMenuItem()->setEnabled(unsaved);
    window.closeMenuItem()->setEnabled((placed || unsaved) && !grabbing);
    window.newMenuItem()->setEnabled(!grabbing);
    window.openMenuItem()->setEnabled(!grabbing);
    window.revertMenuItem()->setEnabled(placed && !grabbing);
    window.quitMenuItem()->setEnabled(!grabbing);
    window.importBookmarksMenuItem()->setEnabled(!grabbing);
    window.exportBookmarksMenuItem()->setEnabled(exists && !grabbing);
    window.loadPageInBrowserButton()->setEnabled(placed);
}

void WindowStates::updateWindowTitle(MainWindow& window, const OrbelProfile* profile)
{
    const QString application = QStringLiteral("Rizava");
    const QString suffix = QStringLiteral(".rizava");
    QString name = profile ? profile->filename() : QString();
    if (name.endsWith(suffix) && name.size() > suffix.size())
        name.chop(suffix.size());
    // "[*]" is where Qt puts the unsaved mark; one in the page's own name is shown as written.
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    window.setWindowTitle(name.isEmpty() ? application + QStringLiteral("[*]")
                                         : name + QStringLiteral("[*] \u2014 ") + application);
    window.setWindowModified(profile && profile->needsToBeSaved());
}
