#pragma once

#include "model/Orbel.h"
#include "views/RowIndexSet.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>

class PageDocument;

// The links of one orbel of the document, one row each: the link's icon, a title and a web address. An
// address the saved page does not open is marked, since the page shows it as plain text. Every edit of the
// list goes through here and on to the document, so that views and selections hear of each row inserted
// or removed as it happens. Without an orbel the model has no rows and its edits do nothing.
class LinkListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        IconColumn,
        TitleColumn,
        UrlColumn,
        ColumnCount
    };

    // document is not owned and must outlive the model.
    explicit LinkListModel(PageDocument& document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A value committed as it was is no edit. A changed value goes to the text edit handler when there is
    // one, to setText otherwise.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Rows dragged carry the private row format, which moves them within the window, their links whole
    // for Rizava, and their addresses and titles for other programs.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    // Who makes a value typed into a cell the link's: the window keeps it in the page's history.
    using TextEditHandler = std::function<void(const QModelIndex& index, const QString& text)>;
    void setTextEditHandler(TextEditHandler handler) { m_textEditHandler = std::move(handler); }
    // Gives the link at row that title or address (by column); marks the document when it changes.
    void setText(int row, int column, const QString& text);

    // The orbel whose links are shown; null for none. Showing another orbel resets the model, showing the
    // same one again changes nothing.
    std::shared_ptr<Orbel> orbel() const { return m_orbel; }
    void setOrbel(std::shared_ptr<Orbel> orbel);
    // The link at row; null outside the list.
    std::shared_ptr<Link> link(int row) const;
    // The row of that very link; -1 when the shown list does not hold it.
    int rowOf(const Link* link) const;

    // Appends a new link: an empty title or address and a null icon keep the link's defaults, the icon
    // file name is always taken.
    void addLink(const QString& title, const QString& url, const QImage& icon, const QString& iconFilename);
    // Puts these very links in at row, in order.
    void insertLinks(int row, const LinkList& links);
    // Removes the links at rows (those outside the list are ignored) and hands them back in list order.
    LinkList removeLinks(const RowIndexSet& rows);
    // Puts the links of order, all of the list's own, first and in that order, row by row, so that
    // selections and views follow each link.
    void arrangeLinks(const LinkList& order);

Q_SIGNALS:
    // The user committed a new value to the cell at index (setData), as against the history taking an
    // edit back or doing it again.
    void cellEdited(const QModelIndex& index);

private:
    bool isCell(const QModelIndex& index) const;
    QVariant iconData(const Link& link, int role) const;
    QVariant addressData(const Link& link, int role) const;
    // Every edit of the page may have given a link a new icon.
    void iconsMayHaveChanged();

    PageDocument& m_document;
    std::shared_ptr<Orbel> m_orbel;
    TextEditHandler m_textEditHandler;
};
