#pragma once

#include <QStringList>

// rizava-tool favicon URL OUT.png: what the application makes of a web address dropped on the link table.
// Prints the address's best title on the first line (an empty line when it has none), fetches the site's
// favicon within the application's bounds and writes it, polished, to OUT.png. args are the command's own
// arguments (URL and OUT.png). Exit status: 0 icon written; 1 no icon, or it could not be written (the
// reason on standard error; nothing is written); 2 wrong usage or no absolute address.
int runFaviconCommand(const QStringList& args);

// The bounds every fetch keeps, for the usage text.
QString faviconLimits();
