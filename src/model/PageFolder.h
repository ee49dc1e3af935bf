#pragma once

#include <QString>

class OrbelProfile;

// The page folder of a profile: the page, its movie, the profile file, the page's data script and the
// icons. A save builds the new folder beside the old one and swaps it in only when it is complete, so a
// failed or interrupted save never leaves the user without a page: whatever moment the process dies,
// the page's place holds the old page or the new one, whole.
namespace PageFolder {

extern const QString profileFileName;
// The page the browser opens.
extern const QString pageFileName;
extern const QString iconsFolderName;

// The largest profile file a page folder is read with. A page of 24,000 links with titles of 40
// characters and addresses of 80 takes 8 MB (UTF-16); a real page a few hundred kilobytes. The limit
// keeps a hostile or broken file (a sparse file of gigabytes costs no disk) from costing gigabytes of
// memory and minutes: a file of the limit full of the smallest links still reads in bounded memory.
constexpr qint64 largestProfileFile = 32 * 1024 * 1024;

// Writes the page folder name inside base. False, with any folder already at that place left exactly
// as it was and nothing else left behind, when base is not a folder, name is not a plain file name
// or anything cannot be written; then *reason (when given) says what failed and why, in words for
// the user. A successful save also removes what earlier interrupted saves of this page left in base.
// Each icon file is made anew and written once: a name that links with different pictures share fails
// the save rather than lose a picture (OrbelProfile::saveToBaseFolder gives each picture a name first).
bool save(const OrbelProfile& profile, const QString& base, const QString& name, QString* reason = nullptr);

// Where a file system cannot swap two folders in one step, a save moves the old page aside before it
// moves the new one in; a process killed between the two leaves no page at its place. This puts the
// page that was set aside back, when the place is empty. Nothing happens otherwise.
void restoreInterruptedSave(const QString& base, const QString& name);

} // namespace PageFolder
