#include "model/IconFileCache.h"

#include "files/FileTree.h"
#include "imaging/ImageFileReader.h"
#include "model/Link.h"
#include "model/Paths.h"

namespace {

QImage decode(const QString& path)
{
    const QImage image = ImageFileReader::read(path, nullptr, 0, Link::largestDecodedSide);
    const QImage standard = Link::defaultIcon();
    if (image.size() == standard.size() &&
        image.convertToFormat(QImage::Format_ARGB32) == standard.convertToFormat(QImage::Format_ARGB32))
        return standard;
    return image;
}

} // namespace

IconFileCache::IconFileCache(QString folder) : m_folder(std::move(folder)) {}

QImage IconFileCache::picture(const QString& name)
{
    if (m_folder.isNull() || !Paths::isPlainFileName(name))
        return {};
    const auto known = m_byName.constFind(name);
    if (known != m_byName.cend())
        return *known;
    const QString path = Paths::join(m_folder, name);
    QImage image;
    // Another name of an entry already decoded is that entry; the reader refuses whatever is not a
    // regular file, so only regular files are shared this way.
    if (const auto identity = FileTree::identity(path)) {
        const auto decoded = m_byFile.constFind(*identity);
        image = decoded != m_byFile.cend() ? *decoded : m_byFile.insert(*identity, decode(path)).value();
    }
    m_byName.insert(name, image);
    return image;
}
