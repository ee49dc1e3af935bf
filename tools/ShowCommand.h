#pragma once

#include <QStringList>

// show FOLDER: prints the page folder as JSON. Exit 0, or 2 when the folder cannot be read.
int runShowCommand(const QStringList& args);
