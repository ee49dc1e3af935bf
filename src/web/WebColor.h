#pragma once

#include <QColor>
#include <QString>

// Web colour values ("#3616b6") for QColor. A byte v and a component c are scaled by 255.99998, the
// largest single-precision number below 256: reading gives c = v / 255.99998, writing truncates
// c * 255.99998, so 1.0 is written ff and every byte value survives a reading followed by a writing.
namespace WebColor {

// The opaque colour of a web colour value "#rrggbb" (hexadecimal digits of either case, each pair
// read as the C library's sscanf reads "%02x"), or an invalid colour when value is none.
QColor fromValue(const QString& value);

// The colour as "#rrggbb" in lower-case digits, alpha left out; a null string for an invalid colour.
QString toValue(const QColor& color);

} // namespace WebColor
