#include "app/SystemDesktop.h"

#include <QDesktopServices>

bool SystemDesktop::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
