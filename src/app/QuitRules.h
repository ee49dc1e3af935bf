#pragma once

class Alerts;
class PageDocument;

// When the window may close and the application may quit: only after the user agreed to lose unsaved
// changes, and asked once however the quitting began.
class QuitRules
{
public:
    // document and alerts are not owned and must outlive this object.
    QuitRules(PageDocument& document, Alerts& alerts) : m_document(document), m_alerts(alerts) {}

    // True when the window may close. After the user agreed to lose the changes the profile no longer
    // counts as unsaved, so the quit that follows the last window's closing asks nothing more.
    bool mayCloseWindow();
    // True when the application may quit now.
    bool mayQuit();

private:
    bool userAgreesToQuit();

    PageDocument& m_document;
    Alerts& m_alerts;
};
