#include "imaging/IconDirectory.h"

#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr qint64 headerBytes = 6;
constexpr qint64 entryBytes = 16;
const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

qint64 area(const QSize& size)
{
    return qint64(size.width()) * size.height();
}

// The size a picture's own header gives, PNG or the bitmap header of an icon; invalid when there is none.
QSize headerSize(const char* bytes, qint64 length, bool* png)
{
    *png = length >= 24 && QByteArray::fromRawData(bytes, 8) == pngSignature;
    if (*png) {
        if (QByteArray::fromRawData(bytes + 12, 4) != "IHDR")
            return {};
        const quint32 width = qFromBigEndian<quint32>(bytes + 16);
        const quint32 height = qFromBigEndian<quint32>(bytes + 20);
        if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
            return {};
        return QSize(int(width), int(height));
    }
    // The bitmap headers the format has known over the years, one plane, a bit depth it defines.
    static constexpr quint32 headerSizes[] = {40, 52, 56, 108, 124};
    static constexpr quint16 depths[] = {1, 4, 8, 16, 24, 32};
    if (length < 40 || std::find(std::begin(headerSizes), std::end(headerSizes),
                                 qFromLittleEndian<quint32>(bytes)) == std::end(headerSizes))
        return {};
    if (qFromLittleEndian<quint16>(bytes + 12) != 1 ||
        std::find(std::begin(depths), std::end(depths), qFromLittleEndian<quint16>(bytes + 14)) ==
            std::end(depths))
        return {};
    const qint64 width = qFromLittleEndian<qint32>(bytes + 4);
    // The bitmap holds the picture and its transparency mask one above the other.
    const qint64 height = qAbs(qint64(qFromLittleEndian<qint32>(bytes + 8))) / 2;
    if (width <= 0 || height <= 0 || width > 0x7fffffff)
        return {};
    return QSize(int(width), int(height));
}

} // namespace

bool IconDirectory::recognizes(const QByteArray& data)
{
    return data.size() >= headerBytes && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) &&
           data[3] == 0;
}

QList<IconDirectory::Entry> IconDirectory::entries(const QByteArray& data)
{
    QList<Entry> found;
    if (!recognizes(data))
        return found;
    const qint64 count = qFromLittleEndian<quint16>(data.constData() + 4);
    QSet<std::pair<qint64, qint64>> seen;
    for (qint64 index = 0; index < count; ++index) {
        const qint64 at = headerBytes + index * entryBytes;
        if (at + entryBytes > data.size())
            break;
        Entry entry;
        entry.length = qFromLittleEndian<quint32>(data.constData() + at + 8);
        entry.offset = qFromLittleEndian<quint32>(data.constData() + at + 12);
        if (entry.offset < headerBytes || entry.length <= 0 || entry.offset + entry.length > data.size())
            continue;
        if (seen.contains({entry.offset, entry.length}))
            continue;
        seen.insert({entry.offset, entry.length});
        entry.size = headerSize(data.constData() + entry.offset, entry.length, &entry.png);
        if (entry.size.isValid())
            found.append(entry);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Entry& a, const Entry& b) { return area(a.size) > area(b.size); });
    return found;
}

QByteArray IconDirectory::entryFile(const QByteArray& data, const Entry& entry)
{
    const QByteArray picture = data.mid(entry.offset, entry.length);
    if (entry.png)
        return picture;
    QByteArray file(headerBytes + entryBytes, '\0');
    char* bytes = file.data();
    qToLittleEndian<quint16>(1, bytes + 2);
    qToLittleEndian<quint16>(1, bytes + 4);
    // Sides of 256 and more are written as 0, as the format has it.
    bytes[6] = char(entry.size.width() < 256 ? entry.size.width() : 0);
    bytes[7] = char(entry.size.height() < 256 ? entry.size.height() : 0);
    // Colour count, planes and bits per pixel stay as the bitmap's own header has them.
    qToLittleEndian<quint16>(1, bytes + 10);
    qToLittleEndian<quint16>(qFromLittleEndian<quint16>(picture.constData() + 14), bytes + 12);
    qToLittleEndian<quint32>(quint32(picture.size()), bytes + 14);
    qToLittleEndian<quint32>(quint32(file.size()), bytes + 18);
    return file + picture;
}
