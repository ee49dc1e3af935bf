#include "app/WindowStates.h"

#include "app/MainWindow.h"
#include "model/OrbelProfile.h"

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
    window.setWindowModified(profile && profile->isModified());
}
