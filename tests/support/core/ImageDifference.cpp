/*
 * Compares the sizes first, then the pixels row by row, so the message names the first differing
 * pixel in reading order, with both values in hexadecimal.
 */
#include "ImageDifference.h"

using namespace Qt::StringLiterals;

QString imageDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return u"size %1×%2, expected %3×%4"_s.arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return u"pixel (%1, %2) is %3, expected %4"_s.arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 0, 16)
                    .arg(expected.pixel(x, y), 0, 16);
    return {};
}
