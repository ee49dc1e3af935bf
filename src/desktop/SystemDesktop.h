#pragma once

#include "desktop/Desktop.h"

// The user's desktop: files and URLs open in the applications the user chose for them.
class SystemDesktop : public Desktop
{
public:
    bool openUrl(const QUrl& url) override;
};
