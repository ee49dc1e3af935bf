#include "views/LinkTableDataSource.h"

const QString LinkTableDataSource::titleColumn = QStringLiteral("Title");
const QString LinkTableDataSource::urlColumn = QStringLiteral("URL");

int LinkTableDataSource::rowCount() const
{
    return m_links ? int(m_links->size()) : 0;
}

QVariant LinkTableDataSource::value(const QString& column, int row) const
{
    if (column == titleColumn)
        return m_links->at(row)->title();
    if (column == urlColumn)
        return m_links->at(row)->url();
    return unknownColumn;
}

void LinkTableDataSource::setValue(const QVariant& value, const QString& column, int row)
{
    if (column == titleColumn)
        m_links->at(row)->setTitle(value.toString());
    else if (column == urlColumn)
        m_links->at(row)->setUrl(value.toString());
}

const void* LinkTableDataSource::rowIdentity(int row) const
{
    return m_links->at(row).get();
}

void LinkTableDataSource::addLink(const QString& iconFilename)
{
    if (!m_links)
        return;
    auto link = std::make_shared<Link>();
    link->setIconFilename(iconFilename);
    m_links->append(link);
}

void LinkTableDataSource::addLink(const QString& title, const QString& url, const QImage& icon,
                                  const QString& iconFilename)
{
    if (!m_links)
        return;
    auto link = std::make_shared<Link>();
    if (!title.isEmpty())
        link->setTitle(title);
    if (!url.isEmpty())
        link->setUrl(url);
    if (!icon.isNull())
        link->setIcon(icon);
    link->setIconFilename(iconFilename);
    m_links->append(link);
}

void LinkTableDataSource::removeLinks(const RowIndexSet& rows)
{
    LinkList doomed;
    for (const int row : rows) {
        if (row >= 0 && row < rowCount())
            doomed.append(m_links->at(row));
    }
    for (const auto& link : doomed)
        m_links->removeOne(link);
}

void LinkTableDataSource::setLinkIcon(const QImage& icon, int index)
{
    if (index >= 0 && index < rowCount())
        m_links->at(index)->setIcon(icon);
}
