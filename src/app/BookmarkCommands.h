#pragma once

#include <QObject>

class Alerts;
class BookmarkImportDialog;
class PageDocument;
class PageTables;
class QWidget;

// Import Bookmarks: the import panel, then the chosen folders appended to the page as orbels and a
// summary of what was brought and left out.
class BookmarkCommands : public QObject
{
    Q_OBJECT

public:
    // document, tables, alerts and window (the panel's parent) are not owned and must outlive this object.
    BookmarkCommands(PageDocument& document, PageTables& tables, Alerts& alerts, QWidget& window,
                     QObject* parent = nullptr);

    // Shows the import panel; what it imports goes to importBookmarks.
    void openBookmarkImport();
    // The orbels of the folders checked in dialog appended to the current page, each link with a fresh icon
    // file name; a change of the document when any came. The summary's sentence is shown either way.
    void importBookmarks(const BookmarkImportDialog& dialog);

private:
    PageDocument& m_document;
    PageTables& m_tables;
    Alerts& m_alerts;
    QWidget& m_window;
};
