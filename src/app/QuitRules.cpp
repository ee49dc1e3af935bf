/*
 * Closing the window and quitting go ahead at once when there is no profile or nothing unsaved;
 * otherwise the user's answer to one modal alert, asked through the document commands, decides.
 */
#include "app/QuitRules.h"

#include "app/DocumentCommands.h"
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"

bool QuitRules::userAgreesToQuit()
{
    // The asking and the saving belong to saveOrDiscard; only the message, the button's name and
    // the modal presentation are chosen here.
    return m_documents.saveOrDiscard(
        QStringLiteral("You have unsaved changes. If you quit all changes will be lost."),
        QStringLiteral("Quit"), Alerts::Presentation::Modal);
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
