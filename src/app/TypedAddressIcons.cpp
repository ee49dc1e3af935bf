#include "app/TypedAddressIcons.h"

#include "app/LinkIconEdit.h"
#include "app/PageTables.h"
#include "imaging/ImageOps.h"
#include "model/LinkAddress.h"
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "views/LinkListModel.h"
#include "web/IconTransport.h"
#include "web/SiteIconFinder.h"

#include <QMetaObject>

TypedAddressIcons::TypedAddressIcons(PageDocument& document, PageTables& tables,
                                     const IconFetcher::Limits& limits, QObject* parent)
    : QObject(parent), m_document(document), m_tables(tables), m_limits(limits)
{
    m_pool.setMaxThreadCount(defaultSideBySide);
    // Only the user's own commits: an address the history takes back or does again keeps the icon the
    // history gives it, and a fetch then would end the steps that can be done again.
    connect(&m_tables.linkModel(), &LinkListModel::cellEdited, this, &TypedAddressIcons::addressEdited);
}

TypedAddressIcons::~TypedAddressIcons()
{
    m_pool.clear();
    m_pool.waitForDone();
}

void TypedAddressIcons::addressEdited(const QModelIndex& index)
{
    if (index.column() == LinkListModel::UrlColumn)
        fetchIconFor(m_tables.linkModel().link(index.row()));
}

bool TypedAddressIcons::takesSiteIcon(const Link& link) const
{
    return link.hasDefaultIcon() || m_document.isSiteIcon(link.icon());
}

void TypedAddressIcons::fetchIconFor(const std::shared_ptr<Link>& link)
{
    if (!link || !takesSiteIcon(*link))
        return;
    const QString address = link->url();
    const QUrl url(LinkAddress::asOpened(address));
    if (!IconTransport::fetchable(url))
        return;
    ++m_pending;
    const std::weak_ptr<Link> asked = link;
    m_pool.start([this, asked, address, url, limits = m_limits] {
        // The fetcher's network lives in the thread that asks.
        IconFetcher fetcher(limits);
        const QImage icon = ImageOps::polishLinkIcon(SiteIconFinder(fetcher).find(url).image);
        QMetaObject::invokeMethod(
            this, [this, asked, address, icon] { answerArrived(asked, address, icon); },
            Qt::QueuedConnection);
    });
}

void TypedAddressIcons::answerArrived(const std::weak_ptr<Link>& asked, const QString& address,
                                      const QImage& icon)
{
    --m_pending;
    const auto link = asked.lock();
    // A link removed, given another address or a picture of the user's meanwhile keeps what it has.
    if (link && !icon.isNull() && link->url() == address && takesSiteIcon(*link) &&
        LinkIconEdit::orbelOf(m_document, *link))
        setSiteIcon(link, icon);
    if (m_pending == 0)
        Q_EMIT idle();
}

void TypedAddressIcons::setSiteIcon(const std::shared_ptr<Link>& link, const QImage& icon)
{
    const LinkIconEdit::Icon before = LinkIconEdit::iconOf(*link);
    m_document.replaceLinkIcon(*link, icon);
    m_document.noteSiteIcon(icon);
    m_document.markModified();
    m_document.undoStack().push(new LinkIconEdit(m_document, m_tables, link, before, tr("Fetch Icon")));
    Q_EMIT iconChanged();
}
