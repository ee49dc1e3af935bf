#pragma once

#include <QString>

// The folder in which the open and save panels start.
class StartFolder
{
public:
    StartFolder() = delete;

    // preferred, made with its missing parents when needed; when it cannot be used, home's "Desktop"
    // folder, or home itself where there is no Desktop. The result is clean: no trailing slash.
    static QString choose(const QString& preferred, const QString& home);
    // The application's data folder by the desktop's rules (XDG), falling back as choose() does.
    static QString chooseForUser();
};
