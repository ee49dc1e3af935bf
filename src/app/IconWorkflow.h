#pragma once

#include <QImage>

class PageDocument;
class PageTables;

// How a link gets a new icon: whatever the source (a dropped image, a site's favicon, a capture), the
// image is polished into an opaque square of bounded size before the link keeps it.
class IconWorkflow
{
public:
    // document and tables are not owned and must outlive this object.
    IconWorkflow(PageDocument& document, PageTables& tables) : m_document(document), m_tables(tables) {}

    // Gives the first selected link the polished image, as a step of the page's history, and refreshes the
    // icon button. Without an image or a selected link nothing changes. The image stays the caller's.
    void setCurrentLinkIcon(const QImage& image);

    // Opaque on white, square, 80 to 180 points wide; smaller images centred on an 80 × 80 white square.
    static QImage polishLinkIcon(const QImage& image);

private:
    PageDocument& m_document;
    PageTables& m_tables;
};
