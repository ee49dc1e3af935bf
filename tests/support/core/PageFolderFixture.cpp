/*
 * Writes page folders byte for byte. make() creates base/name with an icons subfolder, then writes
 * the profile text as UTF-16LE behind a byte-order mark. Icons are saved as PNG files in that
 * subfolder.
 */
#include "PageFolderFixture.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray utf16WithMark(const QString& text)
{
    // FF FE is the little-endian mark. Each UTF-16 code unit follows as its low byte and then its
    // high byte, so 'A' (0x0041) becomes 41 00.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

QString PageFolderFixture::make(const QString& base, const QString& name, const QString& profileText)
{
    const QString page = base + u'/' + name;
    if (!QDir().mkpath(page + QStringLiteral("/icons")))
        return QString();
    return writeProfileBytes(page, utf16WithMark(profileText)) ? page : QString();
}

bool PageFolderFixture::writeProfileBytes(const QString& page, const QByteArray& bytes)
{
    QFile file(page + QStringLiteral("/rizava.xml"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool PageFolderFixture::writeIcon(const QString& page, const QString& fileName, const QImage& image)
{
    return image.save(page + QStringLiteral("/icons/") + fileName, "PNG");
}

QImage PageFolderFixture::solidImage(int size, QRgb colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}
