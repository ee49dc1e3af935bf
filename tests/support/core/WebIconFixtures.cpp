/*
 * Builds image files in memory for tests: one-colour PNGs and a multi-size ICO come from Qt's
 * image writers, while a fixed GIF and a PNG bomb are written byte by byte. The helpers in the
 * anonymous namespace do the PNG chunk framing the bomb needs: a big-endian length, the chunk type
 * and data, then a CRC over type and data. The ICO is stitched together from several single-image
 * files that Qt writes, with each directory entry's data offset rewritten to point into the
 * combined file.
 */
#include "WebIconFixtures.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

namespace {

// Any write failure aborts the whole test run through qFatal, so callers never get a partly
// written or empty image.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        qFatal("cannot write a test image as %s", format);
    buffer.close();
    return bytes;
}

// Bit-by-bit CRC over every byte, the kind PNG chunks carry: it starts with all bits set and is
// inverted at the end. 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so
// the polynomial is xored in only then.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    // The CRC covers type and data but not the length: an empty IEND chunk is four zero bytes, the
    // type, and the CRC of the four type bytes alone.
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
}

} // namespace

QByteArray WebIconFixtures::png(QSize size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return encoded(image, "png");
}

QByteArray WebIconFixtures::ico(const QList<int>& sides, const QList<QColor>& colors)
{
    // Qt writes an ICO of one image; the entries of several such files, with their image data offsets
    // moved, make one ICO of several sizes.
    constexpr int headerSize = 6;
    constexpr int entrySize = 16;
    QByteArray directory;
    QByteArray images;
    // Image data begins after the header and every directory entry. With sides {16, 32} that is 6
    // + 16 × 2 = 38, so the first image's offset is 38 and the second's is 38 plus the length of
    // the first image's data.
    const int dataStart = headerSize + entrySize * int(sides.size());
    for (qsizetype i = 0; i < sides.size(); ++i) {
        // colors must have at least as many entries as sides; entry i pairs sides.at(i) with
        // colors.at(i).
        QImage image(sides.at(i), sides.at(i), QImage::Format_ARGB32);
        image.fill(colors.at(i));
        const QByteArray single = encoded(image, "ico");
        // Each single file holds one 16-byte directory entry after its 6-byte header. Bytes 12 to
        // 15 of that entry hold the little-endian image offset, which is rewritten here to the
        // image's place in the combined file.
        QByteArray entry = single.mid(headerSize, entrySize);
        qToLittleEndian(quint32(dataStart + images.size()), entry.data() + 12);
        directory += entry;
        // Everything after the single entry is that file's image data, appended in the same order
        // as the entries.
        images += single.mid(headerSize + entrySize);
    }
    QByteArray header(headerSize, '\0');
    // Bytes 0 and 1 stay zero; bytes 2 to 3 carry the ICO type 1 and bytes 4 to 5 the number of
    // entries, both little-endian.
    qToLittleEndian(quint16(1), header.data() + 2);
    qToLittleEndian(quint16(sides.size()), header.data() + 4);
    return header + directory + images;
}

QByteArray WebIconFixtures::redPixelGif()
{
    static const unsigned char gif[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, // screen, 2 colours
        0xff, 0x00, 0x00, 0x00, 0x00, 0x00,                                           // red, black
        0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,                   // image descriptor
        0x02, 0x02, 0x44, 0x01, 0x00,                                                 // pixel 0, compressed
        0x3b};
    return QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
}

QByteArray WebIconFixtures::pngBomb(int width, int height)
{
    QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height));
    header += QByteArray("\x01\x00\x00\x00\x00", 5); // one bit per pixel, grey, no interlace
    // Each row is a filter byte plus width bits packed into bytes, all zero: a width of 10 gives 1
    // + 17 / 8 = 3 bytes per row. The whole uncompressed image is built in memory here, so the
    // test process pays for its full size once.
    const QByteArray rows(qsizetype(height) * (1 + (width + 7) / 8), '\0');
    // What remains after those four bytes is the zlib stream that IDAT data takes.
    const QByteArray zlibStream = qCompress(rows, 9).mid(4); // qCompress puts the length first
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlibStream) +
           pngChunk("IEND", {});
}
