#include "app/QuitRules.h"

#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "views/Alerts.h"

bool QuitRules::userAgreesToQuit()
{
    return m_alerts.runAlert(
               {QStringLiteral("Sure?"),
                QStringLiteral("You have unsaved changes. If you quit all changes will be lost."),
                {QStringLiteral("Quit"), QStringLiteral("Cancel")},
                Alerts::Presentation::Modal}) == 1;
}

bool QuitRules::mayCloseWindow()
{
    OrbelProfile* profile = m_document.profile().get();
    if (!profile || !profile->isModified())
        return true;
    if (!userAgreesToQuit())
        return false;
    profile->setModified(false);
    return true;
}

bool QuitRules::mayQuit()
{
    const OrbelProfile* profile = m_document.profile().get();
    if (!profile || !profile->isModified())
        return true;
    return userAgreesToQuit();
}
