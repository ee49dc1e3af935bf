#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class Desktop;
class AboutDialog;
class QAction;
class QWidget;

// The about panel and the commands that lead out of the application: a mail to its maker and the pages of
// the maker's web site, each with its action. None of them touches the document.
class WebPages : public QObject
{
    Q_OBJECT

public:
    // The maker's web site and contact address: every address below is made from these two.
    static const QString siteHost;
    static const QString contactAddress;

    // window: the about panel's parent; desktop: where the addresses are opened. Neither is owned.
    WebPages(QWidget& window, Desktop& desktop, QObject* parent = nullptr);

    static QUrl siteUrl(const QString& path);

    // Shows the about panel, or brings it to the front when it is open already.
    void showAbout();
    void contactAuthor();
    void visitAppPage();
    void visitAppsPage();
    void visitSupportPage();
    void visitSamplePage();
    void donate();

    QAction* aboutAction() const { return m_aboutAction; }
    QAction* contactAuthorAction() const { return m_contactAuthorAction; }
    QAction* visitAppPageAction() const { return m_visitAppPageAction; }
    QAction* visitAppsPageAction() const { return m_visitAppsPageAction; }
    QAction* visitSupportPageAction() const { return m_visitSupportPageAction; }
    QAction* visitSamplePageAction() const { return m_visitSamplePageAction; }
    QAction* donateAction() const { return m_donateAction; }

    // Made on the first press of the about command; null before.
    AboutDialog* aboutDialog() const { return m_aboutDialog; }

private:
    QWidget& m_window;
    Desktop& m_desktop;
    AboutDialog* m_aboutDialog = nullptr;
    QAction* m_aboutAction;
    QAction* m_contactAuthorAction;
    QAction* m_visitAppPageAction;
    QAction* m_visitAppsPageAction;
    QAction* m_visitSupportPageAction;
    QAction* m_visitSamplePageAction;
    QAction* m_donateAction;
};
