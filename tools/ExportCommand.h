#pragma once

#include <QStringList>

// rizava-tool export FOLDER OUT.html: the page folder written as an HTML bookmark file.
int runExportCommand(const QStringList& args);
