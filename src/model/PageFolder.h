#pragma once

#include <QString>

class OrbelProfile;

// The page folder of a profile: the page, its movie, the profile file, the page's data script and the
// icons. A save builds the new folder beside the old one and swaps it in only when it is complete, so a
// failed save never leaves the user without a page.
class PageFolder
{
public:
    PageFolder() = delete;

    static const QString profileFileName;
    static const QString iconsFolderName;

    // Writes the page folder name inside base. False, with any folder already at that place left exactly
    // as it was and nothing else left behind, when base is not a folder, name is not a plain file name
    // or anything cannot be written.
    static bool save(const OrbelProfile& profile, const QString& base, const QString& name);

private:
    static bool writeContents(const OrbelProfile& profile, const QString& folder);
    static bool swapIn(const QString& built, const QString& page, const QString& base);
};
