#pragma once

#include "views/EditableTableView.h"

#include <QStringList>
#include <QUrl>

class QMimeData;

// The main window's link table. Besides showing the selected orbel's links and moving its rows as every
// table of the window does, it takes an address dragged onto it, out of a web browser or a file manager,
// and hands it to whoever listens to urlDropped. Where in the table the address lands does not matter. A
// drag that carries an address is taken whatever else it carries, unless it is the table's own rows; any
// other drag is refused.
class LinkTableView : public EditableTableView
{
    Q_OBJECT

public:
    explicit LinkTableView(QWidget* parent = nullptr);

    // The drag formats that carry an address, in the order they are searched: the browsers' address
    // with title (UTF-16), the list of URIs every source offers, and the old single-address format.
    static const QStringList urlMimeTypes;

    // The address a drag carries: the first absolute URL found in the formats of urlMimeTypes, in that
    // order. An empty URL when there is none; plain text is never read as an address.
    static QUrl urlFromMimeData(const QMimeData& mimeData);

Q_SIGNALS:
    // An address dropped on the table.
    void urlDropped(const QUrl& url);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static bool carriesUrlType(const QMimeData& mimeData);
    static Qt::DropAction dropActionFor(Qt::DropActions possible);
    bool draggingUpdated(QDropEvent* event);
};
