#pragma once

#include <QString>

// What the tool says: text on standard output or standard error, always UTF-8.
class ToolOutput
{
public:
    ToolOutput() = delete;

    // The application's own words when a page folder cannot be opened.
    static const QString loadFailedMessage;

    static void printOut(const QString& text);
    // Adds a line feed.
    static void printError(const QString& line);
};
