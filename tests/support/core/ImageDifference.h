#pragma once

#include <QImage>
#include <QString>

// The first pixel in which actual differs from expected (or their sizes), as a message for a failed
// check; empty when the two are alike.
QString imageDifference(const QImage& actual, const QImage& expected);
