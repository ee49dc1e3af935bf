#pragma once

#include "bookmarks/BookmarkImport.h"

#include <QObject>
#include <functional>

class Alerts;
class BookmarkImportDialog;
class GrabberRoundTrip;
class IconRefresh;
class PageDocument;
class PageTables;
class QAction;
class QWidget;

// Import Bookmarks: the import panel, then the chosen folders appended to the page as orbels and a
// summary of what was brought and left out. Export Bookmarks: the page as an HTML bookmark file.
class BookmarkCommands : public QObject
{
    Q_OBJECT

public:
    // document, tables, iconRefresh, grabber, alerts and window (the panels' parent) are not owned and must
    // outlive this object; startFolder names the folder the export panel starts in.
    BookmarkCommands(PageDocument& document, PageTables& tables, IconRefresh& iconRefresh,
                     const GrabberRoundTrip& grabber, Alerts& alerts, QWidget& window,
                     std::function<QString()> startFolder, QObject* parent = nullptr);

    // Both off while grabbing; Export also without a page.
    QAction* importAction() const { return m_importAction; }
    QAction* exportAction() const { return m_exportAction; }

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
    void updateActions();

    PageDocument& m_document;
    PageTables& m_tables;
    IconRefresh& m_iconRefresh;
    Alerts& m_alerts;
    QWidget& m_window;
    std::function<QString()> m_startFolder;
    const GrabberRoundTrip& m_grabber;
    QAction* m_importAction;
    QAction* m_exportAction;
};
