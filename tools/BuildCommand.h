#pragma once

#include <QStringList>

// build JSON_FILE FOLDER: saves the profile the JSON describes as the page folder. Exit 0 when saved, 1
// when the save failed, 2 for an unreadable JSON file, image or folder argument.
int runBuildCommand(const QStringList& args);
