#include "app/WebPages.h"

#include "app/AboutPanel.h"
#include "desktop/Desktop.h"

// Secure links even though the site would also answer plain HTTP: the donation page takes payments.
const QString WebPages::siteHost = QStringLiteral("www.rizava.org");
const QString WebPages::contactAddress = QStringLiteral("hello@rizava.org");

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
    if (!m_aboutPanel)
        m_aboutPanel = new AboutPanel(&m_window);
    m_aboutPanel->present();
}

void WebPages::contactAuthor()
{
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
