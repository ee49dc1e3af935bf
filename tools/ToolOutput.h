#pragma once

#include <QString>

// What the tool says: text on standard output or standard error, always UTF-8.
namespace ToolOutput {

// False when the text could not be written whole (a closed pipe, a full disk), after saying so on
// standard error: every command that prints then fails with status 1.
[[nodiscard]] bool printOut(const QString& text);
// Adds a line feed.
void printError(const QString& line);

} // namespace ToolOutput
