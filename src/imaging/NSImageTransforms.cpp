/*
 * Writes a PNG through QSaveFile, which holds the bytes in a temporary file until commit moves
 * them to path.
 */
#include "imaging/NSImageTransforms.h"

#include <QImageWriter>
#include <QSaveFile>

bool NSImageTransforms::saveImage(const QImage& image, const QString& path)
{
    if (image.isNull())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        // Without a commit the temporary file is discarded, so the file at path stays as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
