#include "views/ApertureView.h"

#include "desktop/ViewScreenCapture.h"
#include "imaging/ImageOps.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

ApertureView::ApertureView(QWidget* parent) : QWidget(parent)
{
    initialize();
}

ApertureView::ApertureView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
    initialize();
}

void ApertureView::initialize()
{
    m_apertureSize = std::min(width(), height());
    m_borderWidth = 1.0f;
    m_borderColor = Qt::black;
    clearCurrentImage();
}

QRectF ApertureView::apertureSquare(const QSizeF& bounds, int apertureSize)
{
    const float s = static_cast<float>(apertureSize);
    const float ox = (static_cast<float>(bounds.width()) - s) * 0.5f;
    const float oy = (static_cast<float>(bounds.height()) - s) * 0.5f;
    return {ox, oy, s, s};
}

void ApertureView::clearCurrentImage()
{
    const int s = std::max(m_apertureSize, 0);
    m_currentImage = QImage(s, s, QImage::Format_ARGB32_Premultiplied);
    m_currentImage.fill(Qt::transparent);
    m_live = true;
}

QImage ApertureView::snap()
{
    QImage capture = m_stillPicture.isNull()
                         ? ViewScreenCapture::partialScreenCapture(window(), this, apertureSquare())
                         : m_stillPicture.copy(stillPictureArea());
    // The icon is the pixels themselves, whatever the screen's scale.
    capture.setDevicePixelRatio(1);
    // The aperture keeps a picture of its own: the capture handed out may be changed by its new owner.
    m_currentImage = capture.copy();
    m_live = false;
    display();
    return capture;
}

void ApertureView::setBackdrop(const QImage& picture, const QPoint& screenOrigin)
{
    m_backdrop = picture;
    m_backdropOrigin = screenOrigin;
    update();
}

void ApertureView::setStillPicture(const QImage& picture)
{
    m_stillPicture =
        picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSize shown = (QSizeF(size()) * stillPictureScale()).toSize();
    m_stillOffset =
        QPoint((m_stillPicture.width() - shown.width()) / 2, (m_stillPicture.height() - shown.height()) / 2);
    update();
}

qreal ApertureView::stillPictureScale() const
{
    return m_stillPicture.isNull() ? 1.0 : m_stillPicture.devicePixelRatio();
}

int ApertureView::stillApertureSide() const
{
    return qRound(std::max(m_apertureSize, 0) * stillPictureScale());
}

QPoint ApertureView::firstAperturePixel() const
{
    // As a capture of the screen counts it: the pixel under the square's top-left corner. An aperture of
    // odd size lies at half a pixel and must not take a row and a column more.
    const QRectF square = apertureSquare();
    const qreal scale = stillPictureScale();
    return {static_cast<int>(std::floor(square.x() * scale)),
            static_cast<int>(std::floor(square.y() * scale))};
}

QPoint ApertureView::stillPictureOffset() const
{
    const QPoint first = firstAperturePixel();
    const int side = stillApertureSide();
    const auto bound = [](int value, int lowest, int highest) {
        return std::clamp(value, lowest, std::max(lowest, highest));
    };
    return {bound(m_stillOffset.x(), -first.x(), m_stillPicture.width() - side - first.x()),
            bound(m_stillOffset.y(), -first.y(), m_stillPicture.height() - side - first.y())};
}

void ApertureView::moveStillPicture(const QPoint& delta)
{
    // From where the picture shows: the aperture may have grown since it last moved.
    m_stillOffset = stillPictureOffset() + (QPointF(delta) * stillPictureScale()).toPoint();
    m_stillOffset = stillPictureOffset();
    update();
}

QRect ApertureView::stillPictureArea() const
{
    const int side = stillApertureSide();
    return {firstAperturePixel() + stillPictureOffset(), QSize(side, side)};
}

QImage ApertureView::backdropBeneath(const QWidget* widget, const QRectF& area) const
{
    const QPointF onBackdrop = widget->mapToGlobal(area.topLeft()) - QPointF(m_backdropOrigin);
    QImage part(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::transparent);
    QPainter painter(&part);
    painter.drawImage(QPointF(0, 0), m_backdrop, QRectF(onBackdrop, area.size()));
    return part;
}

void ApertureView::paintEvent(QPaintEvent*)
{
    const QRectF square = apertureSquare();
    const QPainterPath disc = ImageOps::discPath(square);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipPath(disc);
    // Copy, not blend: inside the disc the window's pixels become the picture's, transparency included,
    // which is what lets the screen show through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_live && !m_stillPicture.isNull())
        // Whole pixels, one to one on a screen of the picture's scale: the aperture shows exactly the
        // pixels a snap takes.
        painter.drawImage(-QPointF(stillPictureOffset()) / stillPictureScale(), m_stillPicture);
    else if (m_live && !m_backdrop.isNull())
        painter.drawImage(square, backdropBeneath(this, square));
    else if (!m_currentImage.isNull())
        painter.drawImage(square, m_currentImage);
    if (m_borderWidth > 0.0f) {
        // Stroked while the disc still clips: only the inner half of the line shows.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.strokePath(disc, QPen(m_borderColor.toRgb(), m_borderWidth));
    }
}
