#pragma once

#include <QStringList>

// xdotool, which finds windows on the X server and types and clicks into them as a user would.
namespace Xdotool {

// Runs xdotool with the arguments and waits for it (10 s at most): its standard output, trimmed.
QString run(const QStringList& arguments);

} // namespace Xdotool
