#pragma once

#include "model/Orbel.h"
#include "views/RowIndexSet.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>

class PageDocument;

// The orbels of the document's current profile, one row each. Every edit of the list goes through here
// and on to the document, so that views and selections hear of each row inserted or removed as it
// happens; another profile becoming current resets the model.
class OrbelListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        TitleColumn,
        ColumnCount
    };

    // document is not owned and must outlive the model.
    explicit OrbelListModel(PageDocument& document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A title committed as it was is no edit. A changed title goes to the text edit handler when there is
    // one, to setTitle otherwise.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Rows dragged out carry the private row format.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    // Who makes a title typed into a cell the orbel's: the window keeps it in the page's history.
    using TextEditHandler = std::function<void(const QModelIndex& index, const QString& text)>;
    void setTextEditHandler(TextEditHandler handler) { m_textEditHandler = std::move(handler); }
    // Gives the orbel at row that title; marks the document when it changes.
    void setTitle(int row, const QString& title);

    // The orbel at row; null outside the list.
    std::shared_ptr<Orbel> orbel(int row) const;
    // The row of that very orbel; -1 when the list does not hold it.
    int rowOf(const Orbel* orbel) const;

    // Appends a new orbel titled "orbelName".
    void addOrbel();
    // Puts these very orbels in at row, in order.
    void insertOrbels(int row, const OrbelList& orbels);
    // Removes the orbels at rows (those outside the list are ignored) and hands them back in list order.
    OrbelList removeOrbels(const RowIndexSet& rows);
    // Replaces the orbels at rows by their combination, appended at the end, and hands it back; fewer than
    // two change nothing and give null.
    std::shared_ptr<Orbel> combineOrbels(const RowIndexSet& rows);
    // Puts the orbels of order, all of the list's own, first and in that order, row by row, so that
    // selections and views follow each orbel.
    void arrangeOrbels(const OrbelList& order);

private:
    bool isCell(const QModelIndex& index) const;
    std::shared_ptr<OrbelList> orbels() const;

    PageDocument& m_document;
    TextEditHandler m_textEditHandler;
};
