/*
 * The seven actions are built once, each wired to the method with the same purpose. Each command
 * becomes an address handed to the desktop: the web pages as https addresses on one host, built by
 * siteUrl, and the contact as a mailto address. The about panel is made on first use and kept.
 */
#include "app/WebPages.h"

#include "app/AboutDialog.h"
#include "desktop/Desktop.h"

#include <QAction>

// Secure links even though the site would also answer plain HTTP: the donation page takes payments.
const QString WebPages::siteHost = QStringLiteral("www.rizava.org");
const QString WebPages::contactAddress = QStringLiteral("hello@rizava.org");

// Every action is a child of this object and is deleted with it; the texts go through tr for
// translation.
WebPages::WebPages(QWidget& window, Desktop& desktop, QObject* parent)
    : QObject(parent), m_window(window), m_desktop(desktop),
      m_aboutAction(new QAction(tr("&About Rizava"), this)),
      m_contactAuthorAction(new QAction(tr("Write to Us\u2026"), this)),
      m_visitAppPageAction(new QAction(tr("Rizava Web Site"), this)),
      m_visitAppsPageAction(new QAction(tr("More Applications"), this)),
      m_visitSupportPageAction(new QAction(tr("Support"), this)),
      m_visitSamplePageAction(new QAction(tr("A Sample Page"), this)),
      m_donateAction(new QAction(tr("Donate"), this))
{
    // AboutRole lets platforms that have an application menu move this action there.
    m_aboutAction->setMenuRole(QAction::AboutRole);
    connect(m_aboutAction, &QAction::triggered, this, &WebPages::showAbout);
    connect(m_contactAuthorAction, &QAction::triggered, this, &WebPages::contactAuthor);
    connect(m_visitAppPageAction, &QAction::triggered, this, &WebPages::visitAppPage);
    connect(m_visitAppsPageAction, &QAction::triggered, this, &WebPages::visitAppsPage);
    connect(m_visitSupportPageAction, &QAction::triggered, this, &WebPages::visitSupportPage);
    connect(m_visitSamplePageAction, &QAction::triggered, this, &WebPages::visitSamplePage);
    connect(m_donateAction, &QAction::triggered, this, &WebPages::donate);
}

// The scheme is always https and the path is set as given, so a path such as "/apps" must start
// with a slash.
QUrl WebPages::siteUrl(const QString& path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(siteHost);
    url.setPath(path);
    return url;
}

void WebPages::showAbout()
{
    // With the window as its parent, the panel is deleted with the window; every later press
    // reuses it.
    if (!m_aboutDialog)
        m_aboutDialog = new AboutDialog(&m_window);
    m_aboutDialog->present();
}

void WebPages::contactAuthor()
{
    // The contact address with the mailto scheme, opened through the desktop like the web
    // addresses.
    m_desktop.openUrl(QUrl(QStringLiteral("mailto:") + contactAddress));
}

void WebPages::visitAppPage()
{
    m_desktop.openUrl(siteUrl(QStringLiteral("/apps/rizava")));
}

void WebPages::visitAppsPage()
{
    m_desktop.openUrl(siteUrl(QStringLiteral("/apps")));
}

void WebPages::visitSupportPage()
{
    m_desktop.openUrl(siteUrl(QStringLiteral("/apps/rizava/support.html")));
}

void WebPages::visitSamplePage()
{
    m_desktop.openUrl(siteUrl(QStringLiteral("/apps/rizava/sample.rizava/rizava.html")));
}

void WebPages::donate()
{
    m_desktop.openUrl(siteUrl(QStringLiteral("/donate.html")));
}
