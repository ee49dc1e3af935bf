#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QWidget>

// A round aperture of adjustable diameter in the middle of the view, edged by a ring. While live its
// inside is fully transparent, so in a see-through window the screen beneath shows; snap() pictures the
// screen beneath the aperture and freezes that picture inside it. The view handles no input: moving the
// aperture means moving its window.
class ApertureView : public QWidget
{
    Q_OBJECT

public:
    // The aperture's diameter is the shorter side of the view's size at construction.
    explicit ApertureView(QWidget* parent = nullptr);
    ApertureView(const QRect& frame, QWidget* parent);

    // The square the disc is inscribed in: apertureSize on each side, centred in the view's size,
    // unrounded. The view is symmetric about its middle, so this holds for y up and y down alike.
    static QRectF apertureSquare(const QSizeF& bounds, int apertureSize);
    QRectF apertureSquare() const { return apertureSquare(QSizeF(size()), m_apertureSize); }

    // Setting the size or the border neither clears the picture nor repaints: the caller asks for that.
    int apertureSize() const { return m_apertureSize; }
    void setApertureSize(int size) { m_apertureSize = size; }
    float borderWidth() const { return m_borderWidth; }
    void setBorderWidth(float width) { m_borderWidth = width; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }

    // The picture inside the aperture: a transparent square while live, the view's own copy of the last
    // capture when frozen, null after a capture that failed.
    QImage currentImage() const { return m_currentImage; }
    bool isLive() const { return m_live; }

    // A fully transparent picture of apertureSize × apertureSize: the aperture is live again.
    void clearCurrentImage();
    void reset() { clearCurrentImage(); }

    // Pictures the screen beneath the window inside the aperture square, freezes a copy of it in the
    // aperture and repaints at once. Returns the capture itself (not the copy), or null when nothing could
    // be captured, in which case the aperture shows nothing.
    QImage snap();

    // Where the window cannot be see-through: a still picture of the screen whose top-left lies at
    // screenOrigin (global coordinates). While live, the aperture shows the part of it that lies beneath
    // the aperture. A null picture goes back to showing the transparent picture.
    void setBackdrop(const QImage& picture, const QPoint& screenOrigin);
    QImage backdrop() const { return m_backdrop; }
    // The part of the backdrop beneath area (in this widget's coordinates) of widget; transparent where
    // the backdrop does not reach.
    QImage backdropBeneath(const QWidget* widget, const QRectF& area) const;

    // Where the screen can only be pictured as a whole (a Wayland session): a still picture of the screen
    // that moves beneath the aperture, shown at its real pixel scale: its device pixel ratio says how many
    // of its pixels make a point, as on the screen it pictures. It starts with the aperture over its middle.
    // While live the aperture shows the part beneath it and snap() takes exactly the pixels it shows:
    // apertureSize points a side, as many pixels as the picture has there. A null picture ends this.
    void setStillPicture(const QImage& picture);
    QImage stillPicture() const { return m_stillPicture; }
    // The picture's pixels per point (1 without a picture).
    qreal stillPictureScale() const;
    // The picture's pixel beneath the view's top-left corner; the picture never moves so far that the
    // aperture would leave it.
    QPoint stillPictureOffset() const;
    // Moves the picture beneath the aperture by delta points (a positive x brings what lies to the right
    // into the aperture) and repaints.
    void moveStillPicture(const QPoint& delta);
    // The picture's pixels the aperture takes: a square from the pixel beneath the aperture square's
    // top-left, apertureSize points a side.
    QRect stillPictureArea() const;

    // Repaints at once.
    void display() { repaint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void initialize();
    QPoint firstAperturePixel() const;
    int stillApertureSide() const;

    int m_apertureSize = 0;
    QImage m_currentImage;
    float m_borderWidth = 1.0f;
    QColor m_borderColor = Qt::black;
    bool m_live = true;
    QImage m_backdrop;
    QPoint m_backdropOrigin;
    QImage m_stillPicture;
    QPoint m_stillOffset;
};
