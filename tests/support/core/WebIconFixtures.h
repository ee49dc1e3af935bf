#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>

// Image files as a web server would send them, built in memory for the tests.
namespace WebIconFixtures {

// An opaque PNG of one colour.
QByteArray png(QSize size, const QColor& color);

// An ICO holding one opaque square image per entry of sides, in that order, each of its own colour.
QByteArray ico(const QList<int>& sides, const QList<QColor>& colors);

// A one-pixel GIF whose pixel is pure red.
QByteArray redPixelGif();

// A small PNG whose header declares a black-and-white image of width × height pixels: a few hundred
// kilobytes that decode to gigabytes.
QByteArray pngBomb(int width, int height);

} // namespace WebIconFixtures
