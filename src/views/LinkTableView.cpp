#include "views/LinkTableView.h"

#include "views/RowDrag.h"
#include "views/UriList.h"

#include <QDropEvent>
#include <QMimeData>
#include <QStringDecoder>

namespace {

const QString mozUrlType = QStringLiteral("text/x-moz-url");
const QString uriListType = QStringLiteral("text/uri-list");
const QString netscapeUrlType = QStringLiteral("_NETSCAPE_URL");

// The text of a drag format. Browsers write some formats in UTF-16 (in the machine's byte order when
// there is no byte-order mark) and others in UTF-8. An address in UTF-16 holds zero bytes before its
// end, UTF-8 text none; the NULs that some sources add at the end are no part of the text.
QString textOf(const QByteArray& data)
{
    QByteArray content = data;
    while (content.endsWith('\0'))
        content.chop(1);
    if (!data.startsWith("\xff\xfe") && !data.startsWith("\xfe\xff") && !content.contains('\0'))
        return QString::fromUtf8(content);
    QStringDecoder decoder(QStringConverter::Utf16);
    QString text = decoder.decode(data);
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

QUrl absoluteUrl(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    return url.isValid() && !url.isRelative() ? url : QUrl();
}

// The address on the first line; the title that may follow on the second is not needed.
QUrl firstLineUrl(const QByteArray& data)
{
    const QString text = textOf(data);
    return absoluteUrl(text.left(text.indexOf(QLatin1Char('\n'))));
}

QUrl firstListedUrl(const QByteArray& data)
{
    for (const QUrl& url : UriList::parse(textOf(data).toUtf8())) {
        if (!url.isRelative())
            return url;
    }
    return {};
}

} // namespace

// Spelt out here: another file's static string may not be made yet when this list is.
const QStringList LinkTableView::urlMimeTypes = {mozUrlType, uriListType, netscapeUrlType};

LinkTableView::LinkTableView(QWidget* parent) : EditableTableView(parent) {}

namespace {

// The table's own rows are moved, never read as addresses, whatever formats they come in.
bool carriesRows(const QDropEvent& event)
{
    return event.mimeData()->hasFormat(RowDrag::mimeType);
}

} // namespace

QUrl LinkTableView::urlFromMimeData(const QMimeData& mimeData)
{
    for (const QString& type : urlMimeTypes) {
        if (!mimeData.hasFormat(type))
            continue;
        const QByteArray data = mimeData.data(type);
        const QUrl url = type == uriListType ? firstListedUrl(data) : firstLineUrl(data);
        if (url.isValid())
            return url;
    }
    return {};
}

bool LinkTableView::carriesUrlType(const QMimeData& mimeData)
{
    for (const QString& type : urlMimeTypes) {
        if (mimeData.hasFormat(type))
            return true;
    }
    return false;
}

// The address is copied into a new link and the source keeps it: a move would let a file manager delete
// the dropped file.
Qt::DropAction LinkTableView::dropActionFor(Qt::DropActions possible)
{
    if (possible.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    if (possible.testFlag(Qt::LinkAction))
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

bool LinkTableView::draggingUpdated(QDropEvent* event)
{
    const Qt::DropAction action = dropActionFor(event->possibleActions());
    if (action == Qt::IgnoreAction || !carriesUrlType(*event->mimeData())) {
        event->ignore();
        return false;
    }
    event->setDropAction(action);
    event->accept();
    return true;
}

void LinkTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (carriesRows(*event))
        EditableTableView::dragEnterEvent(event);
    else
        draggingUpdated(event);
}

void LinkTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (carriesRows(*event)) {
        EditableTableView::dragMoveEvent(event);
        return;
    }
    // The whole table is one target for an address: no row is highlighted and the answer holds for every
    // position.
    if (draggingUpdated(event))
        event->accept(viewport()->rect());
}

void LinkTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    EditableTableView::dragLeaveEvent(event);
}

void LinkTableView::dropEvent(QDropEvent* event)
{
    if (carriesRows(*event)) {
        EditableTableView::dropEvent(event);
        return;
    }
    const QUrl url = model() && draggingUpdated(event) ? urlFromMimeData(*event->mimeData()) : QUrl();
    if (url.isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT urlDropped(url);
    viewport()->update();
}
