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
    const int total = progress ? chosenLinkCount(root, chosen) : 0;
    int done = 0;
    bool stopped = false;
    Summary counts;
    StoredIcons icons;
    OrbelList result;
    QList<const Bookmark*> path;
    auto visit = [&](auto& self, const Bookmark& folder) -> void {
        if (chosen.contains(&folder)) {
            auto links = std::make_shared<LinkList>();
            for (const Bookmark& entry : folder.children) {
                if (entry.kind == Bookmark::Kind::Link && progress && !progress(done++, total)) {
                    stopped = true;
                    return;
                }
                if (entry.kind == Bookmark::Kind::Separator) {
                    ++counts.separators;
                } else if (entry.kind == Bookmark::Kind::Link && !isWebAddress(entry.url)) {
                    ++counts.notWeb;
                } else if (entry.kind == Bookmark::Kind::Link) {
                    auto link = std::make_shared<Link>();
                    const QUrl url(ProfileText::enteredText(entry.url).trimmed());
                    const QString title = ProfileText::enteredText(entry.title).simplified();
                    link->setTitle(title.isEmpty() ? url.host() : title);
                    // Encoded, the address holds no blank, quote or angle bracket.
                    link->setUrl(url.toString(QUrl::FullyEncoded));
                    const QImage icon = icons.polished(entry.iconData, &counts);
                    if (!icon.isNull()) {
                        link->setIcon(icon);
                        ++counts.linksWithIcons;
                    }
                    link->setIconFilename(nextIconFilename());
                    links->append(link);
                }
            }
            const bool holdsFolders =
                std::any_of(folder.children.begin(), folder.children.end(),
                            [](const Bookmark& entry) { return entry.kind == Bookmark::Kind::Folder; });
            if (links->isEmpty()) {
                // A folder that only holds other folders is no loss worth telling.
                if (!holdsFolders)
                    ++counts.emptyFolders;
            } else {
                auto orbel = std::make_shared<Orbel>();
                QString title = ProfileText::enteredText(path.isEmpty() ? folder.title : folderPath(path));
                orbel->setTitle(title.isEmpty() ? QCoreApplication::translate("BookmarkImport", "Bookmarks")
                                                : title);
                orbel->setLinks(links);
                result.append(orbel);
                counts.links += int(links->size());
            }
        }
        for (const Bookmark& entry : folder.children) {
            if (stopped)
                return;
            if (entry.kind != Bookmark::Kind::Folder)
                continue;
            path.append(&entry);
            self(self, entry);
            path.removeLast();
        }
    };
    visit(visit, root);
    if (stopped || (progress && !progress(total, total)))
        result.clear();
    counts.orbels = int(result.size());
    if (summary)
        *summary = counts;
    return result;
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
