#pragma once

#include "desktop/Desktop.h"

#include <QList>

// Records what the application asked the desktop to open and opens nothing.
class RecordingDesktop : public Desktop
{
public:
    QList<QUrl> opened;

    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
};
