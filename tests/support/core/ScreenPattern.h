#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

// A picture in which every pixel says where it is: red counts columns and green rows modulo 256, blue
// counts the blocks of 256, so no two pixels of an area up to 1024 × 1024 look alike. A test shown over
// such a window can tell from a captured pixel exactly where on the window it came from. The parameters
// let tests keep pictures apart: a different blue, a shift that gives the same window a new picture, or a
// row step that spreads the rows over more greens.
class ScreenPattern
{
public:
    explicit constexpr ScreenPattern(int blue, int shift = 0, int rowStep = 1)
        : m_blue(blue), m_shift(shift), m_rowStep(rowStep)
    {}

    // The colour of the pixel at (x, y) of the pattern.
    QRgb at(int x, int y) const;
    // The part of the pattern that area covers, its top-left pixel being at(area.topLeft()).
    QImage image(const QRect& area) const;

private:
    int m_blue;
    int m_shift;
    int m_rowStep;
};
