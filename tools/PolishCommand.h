#pragma once

#include <QStringList>

// rizava-tool polish IMAGE OUT.png: the icon pipeline on an image file, written as PNG. args are the
// command's own arguments (IMAGE and OUT.png, without the word "polish"). Exit status: 0 written; 1 the
// file could not be written; 2 wrong usage or an image that cannot be read (nothing is written then).
int runPolishCommand(const QStringList& args);
