#pragma once

#include <QStringList>

// rizava-tool import FILE [--icons DIR]: the bookmarks of a browser's file printed as the JSON build reads,
// every folder with web links one orbel; with --icons, each stored icon written to DIR as a PNG file and
// named in its link's "iconFile".
int runImportCommand(const QStringList& args);

// The bounds every bookmark reader keeps, for the usage text.
QString importLimits();
