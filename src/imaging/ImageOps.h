#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainterPath;

// Image operations of the application: pure functions from images to images, and the PNG files of
// a page folder. One point is one pixel. Every operation returns a new image and leaves its argument
// unchanged (QImage is implicitly shared, so a result may share pixels with its argument until written).
//
// Rectangles and offsets are worked out in y-up terms (origin bottom-left) and converted to QImage's
// y-down rows, so "the extra point of fill goes to the top" means the top rows of the QImage.
//
// Sizes are points as floats. A canvas whose size has a fraction of a point is made with each side
// rounded to the nearest whole pixel (halves away from zero), and that whole-pixel size is the canvas's
// size from then on: one rule for every operation.
namespace ImageOps {

// The image as the bytes of a PNG file, transparency kept; empty when the image is null or cannot be
// encoded.
QByteArray pngData(const QImage& image);
// Writes image as a PNG file at path, atomically: a failed write leaves any file at path untouched.
// Transparency is kept. False when the image is null, cannot be encoded or the file cannot be written.
bool saveImage(const QImage& image, const QString& path);

// An 8-bit grey copy without alpha (Format_Grayscale8): each pixel is (r + g + b) / 3 of the
// unpremultiplied colour, truncated; equal weights, not luminance. Null for a null image.
QImage toGreyScale(const QImage& image);

// The image turned by direction × 90 degrees clockwise (−1 is a quarter turn counter-clockwise) onto a
// canvas with width and height exchanged, turning about the centres. For an even direction a non-square
// image is drawn centred and is cut or bordered by transparency. Null for a null image.
QImage flip(const QImage& image, int direction);

// The image scaled with high-quality interpolation, aspect kept, to fit inside size (up or down): one
// side equals the target's. Null for a null image or an empty size.
QImage resize(const QImage& image, const QSizeF& size);

// A canvas of exactly size filled with fillColor, the image centred on it at its own scale. Offsets
// are truncated toward zero, so an odd difference leaves the extra point of fill on the right and at
// the top; a larger image is cut (one point more on the right and top for an odd difference).
QImage expandImage(const QImage& image, const QSizeF& size, const QColor& fillColor);

// The image laid on color: every pixel becomes image + color × (1 − image alpha). With an opaque
// colour the result is fully opaque. Null for a null image.
QImage replaceTransparencyInImage(const QImage& image, const QColor& color);

// The centred square crop (side = the shorter side), drawn with high-quality interpolation; a square
// image comes back at its own size. Null for a null image.
QImage squareCrop(const QImage& image);

// Replaces path with the disc (the ellipse inscribed in rect; every caller passes a square), the
// outline the round icon, the aperture and the icon button share. rect is in the path's own (y-down)
// coordinates.
void addDiscPath(QPainterPath& path, const QRectF& rect);
// The disc inscribed in rect as a path of its own, ready for QPainter::setClipPath and strokePath.
QPainterPath discPath(const QRectF& rect);

// A round badge of the image's size: the whole picture squeezed into a centred disc of diameter
// zoomMultiplier × the shorter side (truncated), transparent outside it, and for borderThickness > 0 a
// ring of borderColor stroked on the disc's edge while the disc clips, so only its inner half
// (borderThickness / 2 points) shows. Null for a null image or a zoom multiplier that is not in
// (0, 1] (NaN included). When the diameter comes out as 0 the result is the fully transparent canvas.
QImage createCircularImage(const QImage& image, int borderThickness, const QColor& borderColor,
                           float zoomMultiplier);

// The sides of the link icons the pipeline makes: the least (a small picture's square) and the most
// (larger pictures are scaled down to it; a scalable picture is drawn at it).
constexpr int smallestLinkIconSide = 80;
constexpr int largestLinkIconSide = 180;
// The page shows icons larger than this: a picture whose square is narrower would have to be enlarged
// there, so it becomes a tile instead of being scaled up smoothly.
constexpr int sharpLinkIconSide = 48;

// The colour of the square a small icon is tiled on: the picture's dominant colour (the most common among
// its pixels that are at least half opaque, colours in the same sixteenth of every channel counted as
// one, their average taken), lightened when white stands out from it at least as much as the tile must,
// darkened otherwise, by the least that gives a contrast ratio of 3:1 with it (the least asked of graphics
// beside their background). White for a picture without such pixels or a null image.
QColor linkIconTileColor(const QImage& image);

// A small picture made into a tile without smoothing: its centred square (cut at whole pixels) enlarged
// by a whole factor, every pixel a block of factor × factor, laid on a square of linkIconTileColor. The
// factor is 3 when the enlarged square then fits inside the disc the page cuts from an 80 × 80 tile, else
// 2, and the tile grows beyond 80 until the enlarged square fits inside its disc. The tile is a pixel
// larger when that evens its margins: the square sits exactly in the middle. Opaque. Null for a null
// image.
QImage linkIconTile(const QImage& image);

// The icon pipeline every link icon passes through. A picture whose centred square is narrower than
// sharpLinkIconSide becomes its linkIconTile. Any other is laid on white, cut to its centred square; kept
// as it is between 80 and 180 points wide, scaled down to 180 × 180 above; below 80 enlarged at most 1.5
// times and centred on an 80 × 80 white square. The result is opaque. Null for a null image.
QImage polishLinkIcon(const QImage& image);

} // namespace ImageOps
