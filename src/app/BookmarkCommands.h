#pragma once

#include "model/BookmarkImport.h"

#include <QObject>
#include <functional>

class Alerts;
class BookmarkImportDialog;
class IconRefresh;
class PageDocument;
class PageTables;
class QWidget;

// Import Bookmarks: the import panel, then the chosen folders appended to the page as orbels and a
// summary of what was brought and left out. Export Bookmarks: the page as an HTML bookmark file.
class BookmarkCommands : public QObject
{
    Q_OBJECT

public:
    // document, tables, iconRefresh, alerts and window (the panels' parent) are not owned and must outlive
    // this object; startFolder names the folder the export panel starts in.
    BookmarkCommands(PageDocument& document, PageTables& tables, IconRefresh& iconRefresh, Alerts& alerts,
                     QWidget& window, std::function<QString()> startFolder, QObject* parent = nullptr);

    // Shows the import panel; what it imports goes to importBookmarks.
    void openBookmarkImport();
    // The orbels dialog imported appended to the current page, each link with a fresh icon file name; a
    // change of the document when any came. When the dialog says so, the links without a stored icon then get
    // their sites' icons (see IconRefresh). The summary's sentence is shown either way, after the last icon.
    void importBookmarks(const BookmarkImportDialog& dialog);
    // The page written as an HTML bookmark file where the export panel says; an alert says why when the file
    // cannot be written.
    void exportBookmarks();

private:
    void showImportSummary(const BookmarkImport::Summary& summary);

    PageDocument& m_document;
    PageTables& m_tables;
    IconRefresh& m_iconRefresh;
    Alerts& m_alerts;
    QWidget& m_window;
    std::function<QString()> m_startFolder;
};
