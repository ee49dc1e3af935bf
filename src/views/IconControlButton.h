#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>

class Alerts;
class QDropEvent;
class QMimeData;

// The round button that shows the selected link's icon: the image stretched into the largest centred
// square and cut to its disc, with a ring inside the disc's edge. It takes dropped image data and image
// files and hands the image to whoever listens to imageDropped.
class IconControlButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit IconControlButton(QWidget* parent = nullptr);

    // The largest square centred in a button of that size: where the image goes and the disc lies.
    static QRectF iconSquare(const QSizeF& size);

    QImage image() const { return m_image; }
    // Shows image (null: none) from the next paint on.
    void setImage(const QImage& image);

    // Neither setter repaints: the caller decides when the button is drawn again.
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }
    float borderWidth() const { return m_borderWidth; }
    void setBorderWidth(float width) { m_borderWidth = width; }

    // Where drop failures are told; not owned. Without one a failed drop is refused silently.
    void setAlerts(Alerts* alerts) { m_alerts = alerts; }

    QSize sizeHint() const override;

    // The image data formats taken, in order of preference, before a list of files.
    static const QStringList imageMimeTypes;

Q_SIGNALS:
    // A dropped image, not null, for the selected link.
    void imageDropped(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static bool carriesAcceptedType(const QMimeData& mimeData);
    static bool acceptsDrag(const QDropEvent& event);
    bool takeDrop(const QMimeData& mimeData);
    bool takeImageData(const QMimeData& mimeData, const QString& type);
    bool takeImageFile(const QString& path);
    void showAlert(const QString& title, const QString& text);

    QImage m_image;
    QColor m_borderColor = Qt::black;
    float m_borderWidth = 0.0f;
    Alerts* m_alerts = nullptr;
};
