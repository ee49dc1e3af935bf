#include "views/IconControlButton.h"

#include "imaging/ImageFileReader.h"
#include "imaging/ImageOps.h"
#include "views/Alerts.h"
#include "views/UriList.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString qtImageType = QStringLiteral("application/x-qt-image");

} // namespace

const QStringList IconControlButton::imageMimeTypes = {
    QStringLiteral("image/tiff"), QStringLiteral("image/png"), QStringLiteral("image/jpeg"), qtImageType};

IconControlButton::IconControlButton(QWidget* parent) : QAbstractButton(parent)
{
    setAcceptDrops(true);
    // Reached by Tab; a click leaves the keyboard with the table whose link it shows.
    setFocusPolicy(Qt::TabFocus);
}

QRectF IconControlButton::iconSquare(const QSizeF& size)
{
    const qreal side = std::min(size.width(), size.height());
    return {0.5 * (size.width() - side), 0.5 * (size.height() - side), side, side};
}

void IconControlButton::setImage(const QImage& image)
{
    m_image = image;
    update();
}

QSize IconControlButton::sizeHint() const
{
    return {128, 128};
}

void IconControlButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF square = iconSquare(size());
    const QPainterPath disc = ImageOps::discPath(square);
    // Everything below stays inside the disc, so the ring's outer half never shows.
    painter.setClipPath(disc);
    // Blended over what lies beneath: copying an icon that keeps its alpha (one read from a page folder)
    // would put its transparent pixels into the window and make a hole in it.
    if (!m_image.isNull())
        painter.drawImage(square, m_image);
    if (m_borderWidth > 0.0f) {
        painter.setPen(QPen(m_borderColor.toRgb(), m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(disc);
    }
}

bool IconControlButton::carriesAcceptedType(const QMimeData& mimeData)
{
    for (const QString& type : imageMimeTypes) {
        if (mimeData.hasFormat(type))
            return true;
    }
    return !UriList::firstLocalFile(mimeData).isEmpty();
}

bool IconControlButton::acceptsDrag(const QDropEvent& event)
{
    return event.possibleActions().testFlag(Qt::CopyAction) && carriesAcceptedType(*event.mimeData());
}

// The button only reads what is dropped: every drop is a copy, so a source never deletes its file or
// data because it was told the drop moved it.
void IconControlButton::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrag(*event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void IconControlButton::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrag(*event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void IconControlButton::dropEvent(QDropEvent* event)
{
    if (acceptsDrag(*event) && takeDrop(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    update();
}

bool IconControlButton::takeDrop(const QMimeData& mimeData)
{
    for (const QString& type : imageMimeTypes) {
        if (mimeData.hasFormat(type))
            return takeImageData(mimeData, type);
    }
    const QString path = UriList::firstLocalFile(mimeData);
    if (!path.isEmpty())
        return takeImageFile(path);
    showAlert(QStringLiteral("Paste Error"), QStringLiteral("Sorry, but the past operation failed"));
    return false;
}

bool IconControlButton::takeImageData(const QMimeData& mimeData, const QString& type)
{
    QImage image;
    if (type == qtImageType)
        image = qvariant_cast<QImage>(mimeData.imageData());
    else
        // Sources do not always say truly what they offer (PNG bytes as "image/tiff"): the content
        // decides.
        image = ImageFileReader::readData(mimeData.data(type));
    // Data that is no image is a failed paste, not a silent success that changed nothing.
    if (image.isNull()) {
        showAlert(QStringLiteral("Paste Error"), QStringLiteral("Sorry, but the past operation failed"));
        return false;
    }
    Q_EMIT imageDropped(image);
    return true;
}

bool IconControlButton::takeImageFile(const QString& path)
{
    const QImage image = ImageFileReader::readChosen(path);
    if (image.isNull()) {
        showAlert(QStringLiteral("File Reading Error"),
                  QStringLiteral("Sorry, but I failed to open the file at \"%1\"").arg(path));
        return false;
    }
    Q_EMIT imageDropped(image);
    return true;
}

void IconControlButton::showAlert(const QString& title, const QString& text)
{
    if (m_alerts)
        m_alerts->runAlert({title, text, {}, Alerts::Presentation::Modal});
}
