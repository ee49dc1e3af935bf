#pragma once

#include <QByteArray>

class OrbelProfile;

// The data file "rizava.js" of a page folder: the profile as the page needs it, handed over by a script
// element, since browsers refuse to let a page opened from disk read files beside it any other way.
namespace PageScript {

extern const char* const fileName;

// "window.rizavaProfile = {...};" with the title, and the orbels and links in order, all in ASCII.
QByteArray forProfile(const OrbelProfile& profile);

} // namespace PageScript
