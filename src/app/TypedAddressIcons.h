#pragma once

#include "model/Link.h"
#include "web/IconFetcher.h"

#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <memory>

class PageDocument;
class PageTables;
class QModelIndex;

// Gives a link whose address was typed, pasted or edited in the link table the icon of its new site, by
// the same finder and within the same bounds as a dropped address, but in the background: the table stays
// editable while the sites answer. Only a link whose icon is the default one or came from a site gets one;
// a picture the user gave a link stays. An answer counts only for the link it was asked for, while that
// link is on the page and its address is still the one asked about.
class TypedAddressIcons : public QObject
{
    Q_OBJECT

public:
    // How many sites are asked side by side. A fetch mostly waits for the network, not for the processor,
    // so far more than the machine's cores: a page of addresses pasted in one go has its icons in about a
    // tenth of the time one site after the other takes, while the threads (mostly asleep) and the
    // connections (up to three a site) stay well below what a browser opens. Twice as many gained only a
    // few per cent more in the benchmark of typed addresses.
    static constexpr int defaultSideBySide = 16;

    // document and tables are not owned and must outlive this object; limits bound every fetch.
    TypedAddressIcons(PageDocument& document, PageTables& tables, const IconFetcher::Limits& limits = {},
                      QObject* parent = nullptr);
    // Waits for the fetches under way, which end within their bounds; their answers are dropped.
    ~TypedAddressIcons() override;

    void setSideBySide(int count) { m_pool.setMaxThreadCount(count); }
    int sideBySide() const { return m_pool.maxThreadCount(); }

    // Asks link's site for its icon when the link takes one (see takesSiteIcon). An address typed without
    // a scheme is asked for as the page opens it; one that is not http or https is not asked for.
    void fetchIconFor(const std::shared_ptr<Link>& link);
    // Whether a new address of link brings the new site's icon: its icon is the default one or came from
    // a site.
    bool takesSiteIcon(const Link& link) const;
    // The one change a finished fetch makes: link gets icon, as a step of the page's history of its own.
    void setSiteIcon(const std::shared_ptr<Link>& link, const QImage& icon);

    // Fetches asked for whose answer has not come back yet.
    int pendingCount() const { return m_pending; }

Q_SIGNALS:
    // A link got its site's icon.
    void iconChanged();
    // The last fetch under way came back.
    void idle();

private:
    void addressEdited(const QModelIndex& index);
    void answerArrived(const std::weak_ptr<Link>& asked, const QString& address, const QImage& icon);

    PageDocument& m_document;
    PageTables& m_tables;
    IconFetcher::Limits m_limits;
    QThreadPool m_pool;
    int m_pending = 0;
};
