/*
 * Hands the address to Qt's desktop services and returns whether it opened.
 */
#include "desktop/SystemDesktop.h"

#include <QDesktopServices>

bool SystemDesktop::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
