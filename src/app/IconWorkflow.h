#pragma once

#include <QImage>

class MainWindowController;

// How a link gets a new icon: whatever the source (a dropped image, a site's favicon, a capture), the
// image is polished into an opaque square of bounded size before the link keeps it.
class IconWorkflow
{
public:
    explicit IconWorkflow(MainWindowController& controller) : m_controller(controller) {}

    // Gives the first selected link the polished image, marks the profile and refreshes the menu and the
    // icon button. Without an image or a selected link nothing changes. The image stays the caller's.
    void updateIconForCurrentLink(const QImage& image);

    // Opaque on white, square, 80 to 180 points wide; smaller images centred on an 80 × 80 white square.
    static QImage polishLinkIcon(const QImage& image);

private:
    MainWindowController& m_controller;
};
