#pragma once

#include <QString>

// The folder in which the open and save panels start: one a user finds again in the file manager.
namespace StartFolder {

// A "Rizava" folder inside documents, made with its missing parents when needed; when it cannot be
// used (no documents folder known, or a file in the way), desktop when that folder exists, or home
// itself. The result is clean: no trailing slash.
QString choose(const QString& documents, const QString& desktop, const QString& home);
// The user's documents and desktop folders by the desktop's rules (XDG user directories, named in the
// user's language), falling back as choose() does.
QString chooseForUser();

} // namespace StartFolder
