#pragma once

#include <QImage>
#include <QString>

// Reads an image file of any format the installed Qt image plugins know, for icons a user hands us.
// Qt's allocation limit stays on: a file that claims a huge size is refused before any pixel is decoded,
// so a small hostile file cannot exhaust memory.
class ImageFileReader
{
public:
    ImageFileReader() = delete;

    // The image at path; for a file holding several images (an icon file with several sizes), the
    // largest. When minimumSide > 0 and the format can decode at a reduced size cheaply (JPEG), the image
    // is decoded at the smallest such size whose shorter side is still at least minimumSide: callers that
    // shrink the picture anyway skip most of the decoding. A null image on failure, with a sentence for the
    // user in *errorMessage (when given).
    // Only a regular file is read, never a symbolic link, a named pipe or a device, and the format is told
    // by the content, whatever the file's name says.
    static QImage read(const QString& path, QString* errorMessage = nullptr, int minimumSide = 0);
    // The image held in data (the largest, as for a file), by the same rules; its format is told by the
    // content alone, whatever format the giver said it was.
    static QImage readData(const QByteArray& data, QString* errorMessage = nullptr);
};
