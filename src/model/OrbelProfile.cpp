/*
 * Holds a page's title and shared list of orbels, and moves it between memory, profile text and a
 * page folder. fromPageFolder restores an interrupted save and checks what the folder holds. It
 * then reads and decodes the profile file within a size limit, parses it with fromXml and loads
 * every icon through one IconFileCache. saveToBaseFolder first gives each icon file name one
 * picture, then hands the writing to PageFolder::save and takes the renames back when it fails.
 * reasonWhyNotToSave checks the counts against the limits below.
 */
#include "model/OrbelProfile.h"

#include "files/FileTree.h"
#include "model/IconFileCache.h"
#include "model/IconFileNames.h"
#include "model/PageFolder.h"
#include "model/Paths.h"
#include "model/ProfileText.h"
#include "model/Scanner.h"

#include <cerrno>

namespace {

const QString defaultTitle = QStringLiteral("My Favorite Websites");

// The limits reasonWhyNotToSave and orbelMessage hold a page to: at most 12 orbels, and 3 to 20
// links in each orbel.
constexpr qsizetype mostOrbels = 12;
constexpr qsizetype leastLinks = 3;
constexpr qsizetype mostLinks = 20;

// The profile title counts only when it is closed by a double quote inside the head; a head without a
// usable title is no error.
QString titleFromHead(const QString& head)
{
    Scanner scanner(head);
    QString value;
    if (!scanner.readValue(QStringLiteral("title=\""), value) || scanner.isAtEnd())
        return QString();
    return ProfileText::unescape(value);
}

QString orbelMessage(const Orbel& orbel)
{
    // The first limit the orbel breaks gives its message: no links, fewer than three or more than
    // twenty. Example: two links give the "has only 2 links" message; a null string means the
    // orbel is fine.
    const qsizetype count = orbel.links()->size();
    const QString opening = QStringLiteral("The orbel you called \"") + orbel.title();
    if (count == 0) {
        return opening +
               QStringLiteral("\" is empty. Now that's just silly! Go back and remove it, or fill it up "
                              "with some cool links :) ");
    }
    if (count < leastLinks) {
        return opening + QStringLiteral("\" has only ") + QString::number(count) +
               QStringLiteral(" links. We know from experience that at you need at least ") +
               QString::number(leastLinks) +
               QStringLiteral(
                   " for a cool looking, useful orbel. You should combine this orbel with one or a "
                   "couple more orbels. Trust me on this one :)");
    }
    if (count > mostLinks) {
        return opening + QStringLiteral("\" has ") + QString::number(count) +
               QStringLiteral(" links. We know from experience that any more than ") +
               QString::number(mostLinks) +
               QStringLiteral(
                   " links in one orbel is too crowded to show and too hard to use. Go back and split "
                   "this orbel into a couple or more smaller ones. Trust me on this one :)");
    }
    return QString();
}

} // namespace

const QString OrbelProfile::loadFailedMessage = QStringLiteral(
    "The orbels profile you're trying to load is too weird. I can't make heads or tails of it :(");

OrbelProfile::OrbelProfile() : m_title(defaultTitle), m_orbels(std::make_shared<OrbelList>())
{
    m_orbels->reserve(10);
}

std::shared_ptr<OrbelProfile> OrbelProfile::fromXml(const QString& text)
{
    Scanner scanner(text);
    QString head;
    QString body;
    // The head must end with ">" and the body with "</Profile"; text missing either gives no
    // profile.
    if (!scanner.find(QStringLiteral("<Profile")))
        return nullptr;
    scanner.scanUpToString(QStringLiteral(">"), &head);
    if (scanner.isAtEnd())
        return nullptr;
    scanner.scanUpToString(QStringLiteral("</Profile"), &body);
    if (scanner.isAtEnd())
        return nullptr;

    auto profile = std::make_shared<OrbelProfile>();
    const QString title = titleFromHead(head);
    if (!title.isNull())
        profile->setTitle(title);

    Scanner orbelScanner(body);
    // Each orbel runs up to its "</Orbel". One without it ends the search, and one whose head
    // cannot be read is left out with all its links.
    while (orbelScanner.find(QStringLiteral("<Orbel"))) {
        QString orbelText;
        orbelScanner.scanUpToString(QStringLiteral("</Orbel"), &orbelText);
        if (orbelScanner.isAtEnd())
            break;
        if (auto orbel = Orbel::fromXml(orbelText))
            profile->orbels()->append(orbel);
    }
    return profile;
}

std::shared_ptr<OrbelProfile> OrbelProfile::fromPageFolder(const QString& base, const QString& name,
                                                           QString* reason)
{
    // Set first, so every failed return below carries the general message; it is cleared only on
    // success.
    if (reason != nullptr)
        *reason = loadFailedMessage;
    if (base.isNull() || name.isNull())
        return nullptr;
    // Runs before any check, so a page that a save left half done is put back into shape before it
    // is read.
    PageFolder::restoreInterruptedSave(base, name);
    const QString page = Paths::join(base, name);
    const QString profileFile = Paths::join(page, PageFolder::profileFileName);
    const QString icons = Paths::join(page, PageFolder::iconsFolderName);
    // The page folder holds a regular profile file and a real icons folder: a symbolic link in their
    // place could show data from anywhere as this page, and a pipe would never end.
    if (!FileTree::isFolder(base) || !FileTree::isFolder(page) || FileTree::isSymLink(profileFile) ||
        !FileTree::isRegularFile(profileFile) || !FileTree::isRealFolder(icons))
        return nullptr;

    // Cleared first so that EFBIG can only come from this read, and a file over the limit gets its
    // own message. The division is whole, so a limit that is not a whole number of megabytes shows
    // rounded down.
    errno = 0;
    const std::optional<QByteArray> bytes =
        FileTree::readRegularFile(profileFile, PageFolder::largestProfileFile);
    if (!bytes && errno == EFBIG && reason != nullptr)
        *reason =
            QStringLiteral("%1 is larger than the %2 MB a page's profile file may hold; it was not read")
                .arg(PageFolder::profileFileName)
                .arg(PageFolder::largestProfileFile / (1024 * 1024));
    // Bytes that do not decode as profile text give null with the general message.
    const std::optional<QString> text = bytes ? ProfileText::decode(*bytes) : std::nullopt;
    if (!text)
        return nullptr;

    auto profile = fromXml(*text);
    if (!profile)
        return nullptr;
    // Icons are loaded only once the text has parsed, from the icons folder checked above.
    profile->setBasePath(base);
    profile->setFilename(name);
    profile->loadIconsFromPath(icons);
    if (reason != nullptr)
        reason->clear();
    return profile;
}

void OrbelProfile::appendXml(QString& text) const
{
    // The profile title is only escaped and gets no fallback, unlike the orbel and link
    // attributes.
    text += QStringLiteral("<Profile title=\"") + ProfileText::escape(m_title) + QStringLiteral("\">\n\n");
    for (const auto& orbel : *m_orbels)
        orbel->appendXml(text);
    text += QStringLiteral("\n</Profile>\n");
}

bool OrbelProfile::saveToBaseFolder(const QString& base, const QString& name, QString* reason)
{
    // Names are separated before writing so each icon file holds one picture. On failure undo
    // gives the links their old names back. The modified flag and paths change only after a
    // successful save.
    const IconFileNames::Renames renames = IconFileNames::separate(*this);
    if (!PageFolder::save(*this, base, name, reason)) {
        IconFileNames::undo(renames);
        return false;
    }
    m_modified = false;
    m_basePath = base;
    m_filename = name;
    return true;
}

bool OrbelProfile::saveIconsToPath(const QString& folder) const
{
    // Stops at the first orbel whose icons fail to write.
    for (const auto& orbel : *m_orbels) {
        if (!orbel->saveIconsToPath(folder))
            return false;
    }
    return true;
}

void OrbelProfile::loadIconsFromPath(const QString& folder)
{
    // One decoded image per icon file for the whole page, however many links or names lead to it.
    IconFileCache files(folder);
    for (const auto& orbel : *m_orbels)
        orbel->loadIconsFrom(files);
}

QString OrbelProfile::reasonWhyNotToSave() const
{
    // The orbel count is checked first, then each orbel in page order, and the first problem is
    // returned; a null string means the page may be saved.
    const qsizetype count = m_orbels->size();
    if (count == 0) {
        return QStringLiteral(
            "Your Rizava! page is empty. Now that's just silly! Go back and fill it up with orbels "
            "and links and cool looking icons :)");
    }
    if (count > mostOrbels) {
        return QStringLiteral("You listed ") + QString::number(count) +
               QStringLiteral(" orbels. We know from experience that any more than ") +
               QString::number(mostOrbels) +
               QStringLiteral(
                   " orbels on one page looks too crowded and isn't very useful. It pays to combine some "
                   "of those orbels into bigger ones. Trust me on this one :)");
    }
    for (const auto& orbel : *m_orbels) {
        const QString message = orbelMessage(*orbel);
        if (!message.isNull())
            return message;
    }
    return QString();
}

bool OrbelProfile::containsIconFilename(const QString& name) const
{
    for (const auto& orbel : *m_orbels) {
        if (orbel->containsIconFilename(name))
            return true;
    }
    return false;
}

QString OrbelProfile::pageFolderPath() const
{
    return Paths::join(m_basePath, m_filename);
}

QString OrbelProfile::pageHtmlPath() const
{
    return Paths::join(pageFolderPath(), PageFolder::pageFileName);
}

namespace {

// std::set gives the positions sorted and without repeats, so the orbels found keep their list
// order; places outside the list are dropped.
OrbelList orbelsAt(const OrbelList& orbels, const std::set<int>& positions)
{
    OrbelList found;
    for (const int position : positions) {
        if (position >= 0 && position < orbels.size())
            found.append(orbels.at(position));
    }
    return found;
}

} // namespace

void OrbelProfile::addOrbel(OrbelList& orbels)
{
    orbels.append(std::make_shared<Orbel>());
}

void OrbelProfile::removeOrbels(OrbelList& orbels, const std::set<int>& positions)
{
    // Collected first, so that every position means its place before anything went away.
    for (const auto& orbel : orbelsAt(orbels, positions))
        orbels.removeOne(orbel);
}

void OrbelProfile::combineOrbels(OrbelList& orbels, const std::set<int>& positions)
{
    // Built before anything is removed: with fewer than two valid positions there is nothing to
    // combine, and the list stays as it is.
    const auto combined = combination(orbels, positions);
    if (!combined)
        return;
    removeOrbels(orbels, positions);
    // Example: [A, B, C] with positions {0, 2} becomes [B, A+C], with the combination going to the
    // end.
    orbels.append(combined);
}

std::shared_ptr<Orbel> OrbelProfile::combination(const OrbelList& orbels, const std::set<int>& positions)
{
    const OrbelList merged = orbelsAt(orbels, positions);
    if (merged.size() < 2)
        return nullptr;
    auto combined = std::make_shared<Orbel>();
    QStringList titles;
    for (const auto& orbel : merged) {
        titles.append(orbel->title());
        // Links are copied, so edits to the combined orbel's links leave the originals alone; only
        // their images stay shared.
        for (const auto& link : *orbel->links())
            combined->links()->append(Link::copyOf(*link));
    }
    // Titles join in list order: "News" and "Mail" give "News+Mail".
    combined->setTitle(titles.join(QLatin1Char('+')));
    return combined;
}
