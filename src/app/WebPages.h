#pragma once

#include <QString>
#include <QUrl>

class Desktop;
class AboutPanel;
class QWidget;

// The about panel and the commands that lead out of the application: a mail to its maker and the pages of
// the maker's web site. None of them touches the document.
class WebPages
{
public:
    // The maker's web site and contact address: every address below is made from these two.
    static const QString siteHost;
    static const QString contactAddress;

    // window: the about panel's parent; desktop: where the addresses are opened. Neither is owned.
    WebPages(QWidget& window, Desktop& desktop) : m_window(window), m_desktop(desktop) {}

    static QUrl siteUrl(const QString& path);

    // Shows the about panel, or brings it to the front when it is open already.
    void showAbout();
    void contactAuthor();
    void visitAppPage();
    void visitAppsPage();
    void visitSupportPage();
    void visitSamplePage();
    void donate();

    // Made on the first press of the about command; null before.
    AboutPanel* aboutPanel() const { return m_aboutPanel; }

private:
    QWidget& m_window;
    Desktop& m_desktop;
    AboutPanel* m_aboutPanel = nullptr;
};
