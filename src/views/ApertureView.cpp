#include "views/ApertureView.h"

#include "desktop/ViewScreenCapture.h"
#include "imaging/ImageOps.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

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
    const QImage capture = ViewScreenCapture::partialScreenCapture(window(), this, apertureSquare());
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
    if (m_live && !m_backdrop.isNull())
        painter.drawImage(square, backdropBeneath(this, square));
    else if (!m_currentImage.isNull())
        painter.drawImage(square, m_currentImage);
    if (m_borderWidth > 0.0f) {
        // Stroked while the disc still clips: only the inner half of the line shows.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.strokePath(disc, QPen(m_borderColor.toRgb(), m_borderWidth));
    }
}
