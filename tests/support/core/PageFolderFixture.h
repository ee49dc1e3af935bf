#pragma once

#include <QImage>
#include <QString>

// Builds page folders by hand, the way an older version or a user could have left them, so readers can
// be tested on exactly the bytes that matter.
namespace PageFolderFixture {

// Makes folder/name with an icons folder and a rizava.xml holding text as UTF-16LE with byte-order
// mark. The folder path, or null when anything could not be made.
QString make(const QString& base, const QString& name, const QString& profileText);
// Writes bytes as the profile file of an existing page folder.
bool writeProfileBytes(const QString& page, const QByteArray& bytes);
bool writeIcon(const QString& page, const QString& fileName, const QImage& image);
// A small opaque image of one colour, easy to tell apart from the default icon.
QImage solidImage(int size, QRgb colour);

} // namespace PageFolderFixture
