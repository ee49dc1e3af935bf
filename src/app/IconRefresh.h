#pragma once

#include "app/LinkIconEdit.h"
#include "model/Link.h"
#include "web/IconFetcher.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <memory>

class OrbelProfile;
class PageDocument;
class PageTables;
class QAction;
class QWidget;

// Fetches links' icons, the sharpest each site offers, one link at a time with a progress dialog that can
// cancel the rest: the selected links' again, or those of links just imported. The new icons are one step of
// the page's history. Between two links the event
// loop runs, so the window stays usable and a click on Cancel counts at once; each fetch holds the window
// only for its own bounded time. The links are followed by identity, so that a link the user deletes or moves
// meanwhile is skipped or still found. A link whose site gives no icon keeps its own.
class IconRefresh : public QObject
{
    Q_OBJECT

public:
    // document, tables and window (the progress dialog's parent) are not owned and must outlive this
    // object.
    IconRefresh(PageDocument& document, PageTables& tables, QWidget& window, QObject* parent = nullptr);
    ~IconRefresh() override;

    // Fetch Icons Again: refreshSelectedLinks.
    QAction* refreshAction() const { return m_refreshAction; }

    // Starts on the links selected in the link table; nothing when none is or a refresh is running.
    void refreshSelectedLinks();
    // Starts on links, in order, under a progress dialog of that title and text; false (nothing started)
    // when a refresh is running or links is empty.
    bool refreshLinks(const LinkList& links, const QString& title, const QString& label);
    bool isRunning() const { return !m_pending.isEmpty() || m_progress; }
    QProgressDialog* progressDialog() const { return m_progress; }

Q_SIGNALS:
    // The run ended, completed or cancelled; refreshed links got a new icon.
    void finished(int refreshed);

private:
    void refreshNext();
    void finish();

    PageDocument& m_document;
    PageTables& m_tables;
    QWidget& m_window;
    IconFetcher m_fetcher;
    QList<std::weak_ptr<Link>> m_pending;
    // The links given new icons, with the icons they had: one step of the page's history at the end.
    QList<std::pair<std::shared_ptr<Link>, LinkIconEdit::Icon>> m_changed;
    std::weak_ptr<OrbelProfile> m_profile;
    QPointer<QProgressDialog> m_progress;
    int m_done = 0;
    int m_refreshed = 0;
    QAction* m_refreshAction;
};
