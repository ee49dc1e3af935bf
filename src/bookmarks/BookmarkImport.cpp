#include "bookmarks/BookmarkImport.h"

#include "bookmarks/BookmarkLimits.h"
#include "imaging/ImageFileReader.h"
#include "imaging/ImageOps.h"
#include "model/ProfileText.h"

#include <QCoreApplication>
#include <QHash>
#include <QUrl>
#include <algorithm>

namespace {

// The icons a browser stored, each decoded and polished once however many links share it, within one
// pixel budget for the whole import.
class StoredIcons
{
public:
    QImage polished(const QByteArray& data, BookmarkImport::Summary* counts)
    {
        if (data.isEmpty())
            return {};
        if (const auto found = m_done.constFind(data); found != m_done.constEnd())
            return *found;
        if (m_pixelsLeft <= 0) {
            ++counts->iconsNotRead;
            return {};
        }
        const QImage image = ImageFileReader::readLargestData(data, BookmarkLimits::largestIconPixels);
        m_pixelsLeft -= qint64(image.width()) * image.height();
        const QImage icon = image.isNull() ? QImage() : ImageOps::polishLinkIcon(image);
        m_done.insert(data, icon);
        return icon;
    }

private:
    QHash<QByteArray, QImage> m_done;
    qint64 m_pixelsLeft = BookmarkLimits::importIconPixelBudget;
};

// The links directly in the chosen folders below root, the ones an import goes through.
int chosenLinkCount(const Bookmark& folder, const QSet<const Bookmark*>& chosen)
{
    int count = 0;
    for (const Bookmark& entry : folder.children) {
        if (entry.kind == Bookmark::Kind::Folder)
            count += chosenLinkCount(entry, chosen);
        else if (entry.kind == Bookmark::Kind::Link && chosen.contains(&folder))
            ++count;
    }
    return count;
}

bool holdsFolders(const Bookmark& folder)
{
    return std::any_of(folder.children.begin(), folder.children.end(),
                       [](const Bookmark& entry) { return entry.kind == Bookmark::Kind::Folder; });
}

// One import of chosen folders: the tree walked depth first, each chosen folder's own web links one orbel.
class FolderImport
{
public:
    FolderImport(const QSet<const Bookmark*>& chosen, const std::function<QString()>& nextIconFilename,
                 const BookmarkImport::Progress& progress, int total)
        : m_chosen(chosen), m_nextIconFilename(nextIconFilename), m_progress(progress), m_total(total)
    {}

    // The orbels of the chosen folders below root; none at all when progress asks to stop.
    OrbelList run(const Bookmark& root)
    {
        if (!importFolder(root) || !tellProgress(m_total))
            m_orbels.clear();
        m_counts.orbels = int(m_orbels.size());
        return m_orbels;
    }

    BookmarkImport::Summary summary() const { return m_counts; }

private:
    // False when progress asks to stop.
    bool tellProgress(int done) const { return !m_progress || m_progress(done, m_total); }

    // Imports folder when it is chosen, then the folders below it; false once progress asks to stop.
    bool importFolder(const Bookmark& folder)
    {
        if (m_chosen.contains(&folder) && !importOwnLinks(folder))
            return false;
        for (const Bookmark& entry : folder.children) {
            if (entry.kind != Bookmark::Kind::Folder)
                continue;
            m_path.append(&entry);
            const bool going = importFolder(entry);
            m_path.removeLast();
            if (!going)
                return false;
        }
        return true;
    }

    // The web links directly in folder become one orbel, the entries left out are counted; false once
    // progress asks to stop.
    bool importOwnLinks(const Bookmark& folder)
    {
        auto links = std::make_shared<LinkList>();
        for (const Bookmark& entry : folder.children) {
            if (entry.kind == Bookmark::Kind::Link && !tellProgress(m_done++))
                return false;
            if (entry.kind == Bookmark::Kind::Separator)
                ++m_counts.separators;
            else if (entry.kind == Bookmark::Kind::Link && !BookmarkImport::isWebAddress(entry.url))
                ++m_counts.notWeb;
            else if (entry.kind == Bookmark::Kind::Link)
                links->append(linkFor(entry));
        }
        if (links->isEmpty()) {
            // A folder that only holds other folders is no loss worth telling.
            if (!holdsFolders(folder))
                ++m_counts.emptyFolders;
            return true;
        }
        m_orbels.append(orbelFor(folder, links));
        m_counts.links += int(links->size());
        return true;
    }

    std::shared_ptr<Link> linkFor(const Bookmark& entry)
    {
        auto link = std::make_shared<Link>();
        const QUrl url(ProfileText::enteredText(entry.url).trimmed());
        const QString title = ProfileText::enteredText(entry.title).simplified();
        link->setTitle(title.isEmpty() ? url.host() : title);
        // Encoded, the address holds no blank, quote or angle bracket.
        link->setUrl(url.toString(QUrl::FullyEncoded));
        const QImage icon = m_icons.polished(entry.iconData, &m_counts);
        if (!icon.isNull()) {
            link->setIcon(icon);
            ++m_counts.linksWithIcons;
        }
        link->setIconFilename(m_nextIconFilename());
        return link;
    }

    // The orbel named by folder's path below the root (by its own title when it is the root).
    std::shared_ptr<Orbel> orbelFor(const Bookmark& folder, const std::shared_ptr<LinkList>& links) const
    {
        auto orbel = std::make_shared<Orbel>();
        const QString title =
            ProfileText::enteredText(m_path.isEmpty() ? folder.title : BookmarkImport::folderPath(m_path));
        orbel->setTitle(title.isEmpty() ? QCoreApplication::translate("BookmarkImport", "Bookmarks") : title);
        orbel->setLinks(links);
        return orbel;
    }

    const QSet<const Bookmark*>& m_chosen;
    const std::function<QString()>& m_nextIconFilename;
    const BookmarkImport::Progress& m_progress;
    const int m_total;
    int m_done = 0;
    BookmarkImport::Summary m_counts;
    StoredIcons m_icons;
    OrbelList m_orbels;
    // The folders from the root (excluded) to the one being imported.
    QList<const Bookmark*> m_path;
};

} // namespace

bool BookmarkImport::isWebAddress(const QString& url)
{
    const QUrl parsed(url.trimmed());
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

QSet<const Bookmark*> BookmarkImport::everyFolder(const Bookmark& root)
{
    QSet<const Bookmark*> folders{&root};
    for (const Bookmark& entry : root.children) {
        if (entry.kind == Bookmark::Kind::Folder)
            folders.unite(everyFolder(entry));
    }
    return folders;
}

QString BookmarkImport::folderPath(const QList<const Bookmark*>& path)
{
    QStringList names;
    for (const Bookmark* folder : path) {
        if (!folder->builtIn)
            names.append(folder->title);
    }
    if (names.isEmpty() && !path.isEmpty())
        return path.last()->title;
    return names.join(QLatin1Char('/'));
}

OrbelList BookmarkImport::orbels(const Bookmark& root, const QSet<const Bookmark*>& chosen,
                                 const std::function<QString()>& nextIconFilename, Summary* summary,
                                 const Progress& progress)
{
    FolderImport import(chosen, nextIconFilename, progress, progress ? chosenLinkCount(root, chosen) : 0);
    OrbelList orbels = import.run(root);
    if (summary)
        *summary = import.summary();
    return orbels;
}

QString BookmarkImport::summaryText(const Summary& summary)
{
    auto count = [](int n, const char* one, const char* many) {
        return QCoreApplication::translate("BookmarkImport", n == 1 ? one : many).arg(n);
    };
    QString text =
        count(summary.links, "%1 link", "%1 links") + QLatin1Char(' ') +
        count(summary.orbels, "in %1 new orbel", "in %1 new orbels") + QLatin1String(", ") +
        count(summary.linksWithIcons, "%1 with the browser's icon.", "%1 with the browser's icon.");
    if (summary.linksWithFetchedIcons > 0)
        text += QLatin1Char(' ') + count(summary.linksWithFetchedIcons, "%1 icon fetched from its site.",
                                         "%1 icons fetched from their sites.");
    QStringList left;
    if (summary.separators > 0)
        left.append(count(summary.separators, "%1 separator", "%1 separators"));
    if (summary.notWeb > 0)
        left.append(count(summary.notWeb, "%1 entry that is not a web address",
                          "%1 entries that are not web addresses"));
    if (summary.emptyFolders > 0)
        left.append(count(summary.emptyFolders, "%1 folder without links", "%1 folders without links"));
    if (summary.iconsNotRead > 0)
        left.append(count(summary.iconsNotRead, "%1 stored icon beyond what one import decodes",
                          "%1 stored icons beyond what one import decodes"));
    if (!left.isEmpty())
        text += QLatin1Char(' ') + QCoreApplication::translate("BookmarkImport", "Left out: %1.")
                                       .arg(left.join(QLatin1String(", ")));
    return text;
}
