#pragma once

#include <QPoint>
#include <QRgb>

// The colour the primary screen shows at global, as the X server has it (not as a window painted it).
QRgb screenPixel(const QPoint& global);
