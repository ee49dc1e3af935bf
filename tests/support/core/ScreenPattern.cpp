/*
 * Computes each pixel's colour from its position alone, so image() of any area matches at() pixel
 * for pixel; for example, with blue 0 and no shift, at(300, 5) gives red 44, green 5, blue 16.
 */
#include "ScreenPattern.h"

QRgb ScreenPattern::at(int x, int y) const
{
    return qRgb((x + m_shift) % 256, (y * m_rowStep + 2 * m_shift) % 256,
                16 * (x / 256) + y / 256 + m_blue + m_shift);
}

QImage ScreenPattern::image(const QRect& area) const
{
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, at(area.x() + x, area.y() + y));
    return image;
}
