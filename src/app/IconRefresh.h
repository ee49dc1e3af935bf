#pragma once

#include "app/LinkIconEdit.h"
#include "model/Link.h"
#include "web/IconFetcher.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <memory>
#include <optional>

class Alerts;
class OrbelProfile;
class PageDocument;
class PageTables;
class QAction;
class QWidget;

// Fetches links' icons, the sharpest each site offers, one link at a time with a progress dialog that can
// cancel the rest: the selected links' again, those of the links without an icon of their own, or those of
// links just imported. The new icons are one step of the page's history. Fetch Icons Again ends with a
// summary of what came and what did not, and why. Between two links the event loop runs, so the window
// stays usable and a click on Cancel counts at once; each fetch holds the window only for its own bounded
// time. The links are followed by identity, so that a link the user deletes or moves meanwhile is skipped
// or still found. A link whose site gives no icon keeps its own.
class IconRefresh : public QObject
{
    Q_OBJECT

public:
    // document, tables, alerts and window (the progress dialog's parent) are not owned and must outlive
    // this object.
    IconRefresh(PageDocument& document, PageTables& tables, Alerts& alerts, QWidget& window,
                QObject* parent = nullptr);
    ~IconRefresh() override;

    // Fetch Icons Again: refreshSelectedLinks.
    QAction* refreshAction() const { return m_refreshAction; }

    // Fetch Icons Again: starts on the links selected in the link table; with none selected, after asking,
    // on the links without an icon of their own of the selected orbels, or of the whole page when no orbel
    // is selected. Says so when there is no such link. Nothing while a refresh is running.
    void refreshSelectedLinks();
    // The links Fetch Icons Again acts on now, in page order, and whether they were chosen for lacking an
    // icon (rather than selected).
    LinkList linksToRefresh(bool* lackingIcons = nullptr) const;
    // Starts on links, in order, under a progress dialog of that title and text; false (nothing started)
    // when a refresh is running or links is empty.
    bool refreshLinks(const LinkList& links, const QString& title, const QString& label);
    bool isRunning() const { return !m_pending.isEmpty() || m_progress; }
    QProgressDialog* progressDialog() const { return m_progress; }

Q_SIGNALS:
    // The run ended, completed or cancelled; refreshed links got a new icon.
    void finished(int refreshed);

private:
    // Why a link got no icon, in a few words for the summary.
    enum class Failure
    {
        NoIcon,
        NoAnswer,
        NotWebAddress,
    };
    struct Missed
    {
        QString title;
        QString address;
        Failure failure;
    };

    bool askToFetch(int count);
    void refreshNext();
    // The link's icon from its site, or the reason it got none.
    std::optional<Failure> refresh(const std::shared_ptr<Link>& link);
    void finish();
    void showSummary(bool cancelled);
    static QString failureText(Failure failure);

    PageDocument& m_document;
    PageTables& m_tables;
    Alerts& m_alerts;
    QWidget& m_window;
    IconFetcher m_fetcher;
    QList<Missed> m_missed;
    // Fetch Icons Again ends with a summary; an import says its own.
    bool m_summarize = false;
    int m_count = 0;
    QList<std::weak_ptr<Link>> m_pending;
    // The links given new icons, with the icons they had: one step of the page's history at the end.
    QList<std::pair<std::shared_ptr<Link>, LinkIconEdit::Icon>> m_changed;
    std::weak_ptr<OrbelProfile> m_profile;
    QPointer<QProgressDialog> m_progress;
    int m_done = 0;
    int m_refreshed = 0;
    QAction* m_refreshAction;
};
