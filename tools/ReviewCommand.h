#pragma once

#include <QStringList>

// review FOLDER: prints the review message of the page folder, if any. Exit 0 without a message, 1 with
// one, 2 when the folder cannot be read.
int runReviewCommand(const QStringList& args);
