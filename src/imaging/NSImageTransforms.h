#pragma once

#include <QImage>
#include <QString>

// Image operations of the application: pure functions from images to images, and the PNG files of
// a page folder. One point is one pixel.
class NSImageTransforms
{
public:
    NSImageTransforms() = delete;

    // Writes image as a PNG file at path, atomically: a failed write leaves any file at path untouched.
    // Transparency is kept. False when the image is null, cannot be encoded or the file cannot be written.
    static bool saveImage(const QImage& image, const QString& path);
};
