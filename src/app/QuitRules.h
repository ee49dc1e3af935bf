#pragma once

class Alerts;
class OrbelProfile;

// When the window may close and the application may quit: only after the user agreed to lose unsaved
// changes, and asked once however the quitting began.
class QuitRules
{
public:
    explicit QuitRules(Alerts& alerts) : m_alerts(alerts) {}

    // True when the window may close. After the user agreed to lose the changes the profile no longer
    // counts as unsaved, so the quit that follows the last window's closing asks nothing more.
    bool windowShouldClose(OrbelProfile* profile);
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
    // True when the application may quit now.
    bool applicationShouldTerminate(const OrbelProfile* profile);

private:
    bool userAgreesToQuit();

    Alerts& m_alerts;
};
