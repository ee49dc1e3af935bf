/*
 * Gives every icon file name of a page one picture before the page is saved. separate walks the
 * links in page order and lets the first holder of a name keep it. It draws fresh names from a
 * FreshNames built on every name the page already uses, so a new name never clashes with an old
 * one. The Renames it returns let undo put the old names back. needsFreshName asks the same
 * question for one link without changing anything.
 */
#include "model/IconFileNames.h"

#include "model/OrbelProfile.h"
#include "model/Paths.h"
#include "model/ProfileText.h"

#include <QHash>
#include <QImage>
#include <QSet>

const QString IconFileNames::defaultName = QStringLiteral("default.png");

namespace {

// Hashes the pixels, so that links holding equal pictures in separate images still find each other.
size_t pictureHash(const QImage& image)
{
    // Width, height and format are hashed with the raw bytes, so pictures of different sizes or
    // formats fall into different buckets; forPicture still compares the images themselves.
    return qHashMulti(0, image.width(), image.height(), int(image.format()),
                      qHashBits(image.constBits(), static_cast<size_t>(image.sizeInBytes())));
}

// Hands out icon_N.png names for one separate call; m_next only grows, so a number once tried is
// never tried again.
class FreshNames
{
public:
    explicit FreshNames(const OrbelProfile& profile)
    {
        // Every name in use, null and unusable ones included, counts as taken from the start, so a
        // fresh name never equals a name some link still keeps.
        for (const auto& orbel : *profile.orbels())
            for (const auto& link : *orbel->links())
                m_taken.insert(link->iconFilename());
    }

    // The picture's fresh name: the one an equal picture got before, or the next one nothing uses.
    QString forPicture(const QImage& picture)
    {
        auto& named = m_byPicture[pictureHash(picture)];
        // Equal hashes do not prove equal pictures, so the bucket is searched by comparing the
        // images.
        for (const auto& [image, name] : named)
            if (image == picture)
                return name;
        QString name;
        // Example: with icon_1.png and icon_3.png in use, the first new picture gets icon_2.png
        // and the next icon_4.png, leaving m_next at 5.
        do
            name = QStringLiteral("icon_%1.png").arg(m_next++);
        while (m_taken.contains(name));
        m_taken.insert(name);
        named.append({picture, name});
        return name;
    }

private:
    QSet<QString> m_taken;
    QHash<size_t, QList<std::pair<QImage, QString>>> m_byPicture;
    int m_next = 1;
};

} // namespace

bool IconFileNames::isUsable(const QString& name)
{
    return !ProfileText::isBlank(name) && Paths::isPlainFileName(name);
}

bool IconFileNames::needsFreshName(const OrbelProfile& profile, const Link& link)
{
    const QString name = link.iconFilename();
    // A link with no picture, or with the shared default image, writes no file of its own, so its
    // name cannot overwrite another picture.
    if (link.icon().isNull() || link.hasDefaultIcon())
        return false;
    if (!isUsable(name) || name == defaultName)
        return true;
    // Only a clash with a different picture counts: links naming one file with equal pictures may
    // share it, and links without a picture write nothing.
    for (const auto& orbel : *profile.orbels())
        for (const auto& other : *orbel->links())
            if (other.get() != &link && other->iconFilename() == name && !other->icon().isNull() &&
                other->icon() != link.icon())
                return true;
    return false;
}

IconFileNames::Renames IconFileNames::separate(OrbelProfile& profile)
{
    Renames renames;
    FreshNames fresh(profile);
    // The picture each name stands for so far; the default picture's file is spoken for from the start.
    QHash<QString, QImage> pictures{{defaultName, Link::defaultIcon()}};
    // Records the name before changing it, so undo can restore it.
    const auto rename = [&renames](const std::shared_ptr<Link>& link, const QString& name) {
        renames.append({link, link->iconFilename()});
        link->setIconFilename(name);
    };
    for (const auto& orbel : *profile.orbels()) {
        for (const auto& link : *orbel->links()) {
            const QImage picture = link->icon();
            const QString name = link->iconFilename();
            // A link without a usable name and the default image is written as "default.png" already.
            if (picture.isNull() || (link->hasDefaultIcon() && !isUsable(name)))
                continue;
            // Example: links A, B and C all name a.png, A holding picture P and B and C picture Q.
            // A claims a.png. B finds it claimed by P and gets a fresh name such as icon_1.png. C
            // holds an equal Q and gets that same name back from forPicture.
            const auto claimed = pictures.constFind(name);
            if (isUsable(name) && claimed == pictures.cend()) {
                pictures.insert(name, picture);
                continue;
            }
            if (claimed != pictures.cend() && *claimed == picture)
                continue;
            // The default picture claims default.png from the start, so a default link that cannot
            // keep its name can always share that file.
            if (link->hasDefaultIcon()) {
                rename(link, defaultName);
                continue;
            }
            const QString own = fresh.forPicture(picture);
            pictures.insert(own, picture);
            rename(link, own);
        }
    }
    return renames;
}

void IconFileNames::undo(const Renames& renames)
{
    for (auto it = renames.crbegin(); it != renames.crend(); ++it)
        it->link->setIconFilename(it->oldName);
}
