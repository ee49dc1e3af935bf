#pragma once

#include <QImage>
#include <QString>

// The one reader of image files for the whole program (tool, drops, page folders), for files a user or
// a page folder hands us: of any format the installed Qt image plugins know, but only from a regular
// file that is not a symbolic link (unless the user chose it), opened without ever waiting (a pipe or device
// is refused at once). Qt's allocation limit stays on: a file that claims a huge size is refused before any
// pixel is decoded, so a small hostile file cannot exhaust memory.
namespace ImageFileReader {

// A scalable picture (SVG) is drawn at the largest size a link icon keeps (fitted inside maximumSide when
// that is smaller), on a transparent square with its shape kept and centred, never at the size it
// declares: an icon drawn small would only be enlarged later.
//
// The image at path; for a file holding several images (an icon file with several sizes), the
// largest. When minimumSide > 0 and the format can decode at a reduced size cheaply (JPEG), the image
// is decoded at the smallest such size whose shorter side is still at least minimumSide: callers that
// shrink the picture anyway skip most of the decoding. A null image on failure, with a sentence for the
// user in *errorMessage (when given). When maximumSide > 0, a larger picture is decoded scaled down
// to fit maximumSide on both sides, its shape kept: formats that decode row by row (PNG) never hold
// the full-size picture.
QImage read(const QString& path, QString* errorMessage = nullptr, int minimumSide = 0, int maximumSide = 0);
// A file the user chose or dropped, read as above except that a symbolic link at path is followed: the
// user may keep pictures anywhere, links included.
QImage readChosen(const QString& path, QString* errorMessage = nullptr);
// The image held in data (the largest, as for a file), by the same rules; its format is told by the
// content alone, whatever format the giver said it was.
QImage readData(const QByteArray& data, QString* errorMessage = nullptr);
// The largest image data holds within maxPixels, as a site's icon file is read: a larger one is skipped
// without being decoded, in favour of a smaller one beside it; an animation gives its first frame. A null
// image when it holds none.
QImage readLargestData(const QByteArray& data, qint64 maxPixels);
// The SVG picture data holds, drawn as above, for data a giver says is one whatever it starts with. A null
// image when it cannot be drawn.
QImage readScalableData(const QByteArray& data);

} // namespace ImageFileReader
