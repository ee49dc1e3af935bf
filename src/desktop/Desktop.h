#pragma once

#include <QUrl>

// What the application hands to other applications: a file or web page to the browser, a mail address to
// the mail application. The application's goes to the desktop; a test's records what it was given.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Opens url with the user's default application for its scheme or file type. False when nothing
    // could open it; callers report nothing.
    virtual bool openUrl(const QUrl& url) = 0;

protected:
    Desktop() = default;
    Desktop(const Desktop&) = default;
    Desktop& operator=(const Desktop&) = default;
};
