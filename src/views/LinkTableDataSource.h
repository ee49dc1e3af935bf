#pragma once

#include "model/Link.h"
#include "views/TableDataSource.h"

#include <memory>

// Feeds the link table from the own list of links of the one selected orbel and has the model carry out
// the link commands on that very list. It never reloads the table, touches its selection or marks the
// profile.
class LinkTableDataSource : public TableDataSource
{
public:
    static const QString titleColumn;
    static const QString urlColumn;

    // The list shown; null while not exactly one orbel is selected, and then the table has no rows.
    std::shared_ptr<LinkList> links() const { return m_links; }
    void setLinks(std::shared_ptr<LinkList> links) { m_links = std::move(links); }

    int rowCount() const override;
    QVariant value(const QString& column, int row) const override;
    void setValue(const QVariant& value, const QString& column, int row) override;
    const void* rowIdentity(int row) const override;

    // The list edits of Orbel on the list shown; without a list nothing happens. The first appends a new
    // link with the defaults and that icon file name.
    void addLink(const QString& iconFilename);
    void addLink(const QString& title, const QString& url, const QImage& icon, const QString& iconFilename);
    void removeLinks(const RowIndexSet& rows);

private:
    std::shared_ptr<LinkList> m_links;
};
