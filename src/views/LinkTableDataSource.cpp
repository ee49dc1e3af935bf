/*
 * Adapts one orbel's link list to the generic table interface, with columns named by fixed
 * strings. Typed values are cleaned by ProfileText::enteredText before they reach a link. A row's
 * identity is the link object itself, so it stays the same when rows move. List edits go to
 * Orbel's static helpers and do nothing while no list is set.
 */
#include "views/LinkTableDataSource.h"

#include "model/Orbel.h"
#include "model/ProfileText.h"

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
    // A name other than the two columns gets the base class's unknownColumn value.
    return unknownColumn;
}

void LinkTableDataSource::setValue(const QVariant& value, const QString& column, int row)
{
    if (column == titleColumn)
        m_links->at(row)->setTitle(ProfileText::enteredText(value.toString()));
    else if (column == urlColumn)
        m_links->at(row)->setUrl(ProfileText::enteredText(value.toString()));
}

const void* LinkTableDataSource::rowIdentity(int row) const
{
    // The link's address stays the same when the list is reordered, so this identifies a row
    // across moves.
    return m_links->at(row).get();
}

void LinkTableDataSource::addLink(const QString& iconFilename)
{
    // Empty strings and a null image ask Orbel for the link's defaults.
    addLink(QString(), QString(), QImage(), iconFilename);
}

void LinkTableDataSource::addLink(const QString& title, const QString& url, const QImage& icon,
                                  const QString& iconFilename)
{
    if (m_links)
        Orbel::addLink(*m_links, title, url, icon, iconFilename);
}

void LinkTableDataSource::removeLinks(const RowIndexSet& rows)
{
    if (m_links)
        Orbel::removeLinks(*m_links, rows);
}
