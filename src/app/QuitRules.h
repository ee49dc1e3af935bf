#pragma once

class DocumentCommands;
class PageDocument;

// When the window may close and the application may quit: only after the user saved unsaved changes or
// agreed to lose them, and asked once however the quitting began.
class QuitRules
{
public:
    // document and documents (which asks and saves) are not owned and must outlive this object.
    QuitRules(PageDocument& document, DocumentCommands& documents)
        : m_document(document), m_documents(documents)
    {}

    // True when the window may close. After the user saved or agreed to lose the changes the profile no
    // longer counts as unsaved, so the quit that follows the last window's closing asks nothing more.
    bool mayCloseWindow();
    // True when the application may quit now.
    bool mayQuit();

private:
    bool userAgreesToQuit();

    PageDocument& m_document;
    DocumentCommands& m_documents;
};
