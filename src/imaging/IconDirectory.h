#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

// The directory of an icon file (.ico or .cur): where each of its pictures lies and how large it really
// is. The size comes from the picture's own header, not from the directory, which may say anything: an
// entry that claims 256 × 256 pixels may hold a picture of any size, and many entries may point at one
// picture. Nothing here decodes a pixel.
namespace IconDirectory {

struct Entry
{
    // The picture's size as its own header gives it.
    QSize size;
    qint64 offset = 0;
    qint64 length = 0;
    bool png = false;
};

// True when data starts like an icon or cursor file.
bool recognizes(const QByteArray& data);

// The pictures of the icon file in data whose bytes lie within it and whose header can be read, each
// place once however many entries point at it, largest first. Empty when data is no icon file.
QList<Entry> entries(const QByteArray& data);

// The bytes of a file holding entry's picture alone: the PNG itself, or an icon file of that one
// picture.
QByteArray entryFile(const QByteArray& data, const Entry& entry);

} // namespace IconDirectory
