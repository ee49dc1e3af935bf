/*
 * Keeps the current profile, its undo history and its unsaved flag in step. Each list edit changes
 * the profile's shared orbel or link list in place, then calls markModified, which sets the flag
 * and emits edited and stateChanged. Undo stack index changes run followHistory, which sets the
 * flag from whether the stack is clean. setProfile clears the history with followHistory silenced.
 */
#include "model/PageDocument.h"

#include "model/IconFileNames.h"
#include "model/Link.h"
#include "model/OrbelProfile.h"

#include <QImage>
#include <algorithm>
#include <climits>

namespace {

// True only for two different places both inside a list of size; with size 3, 0 to 2 moves, while
// 2 to 3 or 1 to 1 does not.
bool movesWithin(qsizetype size, int from, int to)
{
    return from != to && from >= 0 && to >= 0 && from < size && to < size;
}

} // namespace

PageDocument::PageDocument(QObject* parent) : QObject(parent), m_profile(std::make_shared<OrbelProfile>())
{
    connect(&m_undoStack, &QUndoStack::indexChanged, this, &PageDocument::followHistory);
}

PageDocument::~PageDocument() = default;

void PageDocument::setProfile(std::shared_ptr<OrbelProfile> profile)
{
    Q_EMIT profileAboutToBeReplaced();
    // The old edits hold the old profile's orbels and links; the new profile's flag is its own.
    m_replacingProfile = true;
    // Clearing moves the stack's index and so calls followHistory; the flag makes it return before
    // touching any profile.
    m_undoStack.clear();
    m_replacingProfile = false;
    m_profile = std::move(profile);
    Q_EMIT profileReplaced();
    Q_EMIT stateChanged();
}

bool PageDocument::hasPlace() const
{
    return m_profile && !m_profile->filename().isEmpty() && !m_profile->basePath().isEmpty();
}

bool PageDocument::isModified() const
{
    return m_profile && m_profile->isModified();
}

void PageDocument::markModified()
{
    if (m_profile)
        m_profile->setModified(true);
    Q_EMIT edited();
    Q_EMIT stateChanged();
}

void PageDocument::setModified(bool modified)
{
    if (!m_profile)
        return;
    m_profile->setModified(modified);
    // The present history state becomes the clean one, so undoing away and back here clears the
    // flag again through followHistory.
    if (!modified)
        m_undoStack.setClean();
    Q_EMIT stateChanged();
}

void PageDocument::followHistory()
{
    if (m_replacingProfile || !m_profile)
        return;
    // Saved at index 3, undoing to 2 sets the flag and redoing to 3 clears it.
    m_profile->setModified(!m_undoStack.isClean());
    Q_EMIT stateChanged();
}

bool PageDocument::saveTo(const QString& base, const QString& name)
{
    if (!m_profile || !m_profile->saveToBaseFolder(base, name))
        return false;
    // Marks the present state clean so later undo and redo agree with the flag the save cleared.
    m_undoStack.setClean();
    Q_EMIT stateChanged();
    return true;
}

void PageDocument::insertOrbels(int row, const OrbelList& orbels)
{
    if (!m_profile || orbels.isEmpty())
        return;
    // Null slots first, then the given pointers are copied in, so the list holds the very objects
    // passed; row must lie between 0 and the list's size.
    m_profile->orbels()->insert(row, orbels.size(), nullptr);
    std::copy(orbels.cbegin(), orbels.cend(), m_profile->orbels()->begin() + row);
    markModified();
}

OrbelList PageDocument::takeOrbels(int row, int count)
{
    if (!m_profile || count <= 0)
        return {};
    // The pointers are copied out before removal, so the caller holds the same objects to insert
    // back.
    const OrbelList taken = m_profile->orbels()->mid(row, count);
    m_profile->orbels()->remove(row, count);
    markModified();
    return taken;
}

void PageDocument::insertLinks(Orbel& orbel, int row, const LinkList& links)
{
    if (!m_profile || links.isEmpty())
        return;
    orbel.links()->insert(row, links.size(), nullptr);
    std::copy(links.cbegin(), links.cend(), orbel.links()->begin() + row);
    markModified();
}

LinkList PageDocument::takeLinks(Orbel& orbel, int row, int count)
{
    if (!m_profile || count <= 0)
        return {};
    const LinkList taken = orbel.links()->mid(row, count);
    orbel.links()->remove(row, count);
    markModified();
    return taken;
}

void PageDocument::moveOrbel(int from, int to)
{
    if (!m_profile || !movesWithin(m_profile->orbels()->size(), from, to))
        return;
    m_profile->orbels()->move(from, to);
    markModified();
}

void PageDocument::moveLink(Orbel& orbel, int from, int to)
{
    if (!m_profile || !movesWithin(orbel.links()->size(), from, to))
        return;
    orbel.links()->move(from, to);
    markModified();
}

void PageDocument::replaceLinkIcon(Link& link, const QImage& icon)
{
    link.setIcon(icon);
    // With a profile, IconFileNames judges the link's name against the whole profile; without one,
    // only an unusable name is replaced.
    const bool needsName = m_profile ? IconFileNames::needsFreshName(*m_profile, link)
                                     : !IconFileNames::isUsable(link.iconFilename());
    if (needsName)
        link.setIconFilename(freshIconFilename());
}

QString PageDocument::freshIconFilename()
{
    for (;;) {
        const QString name = QStringLiteral("icon_%1.png").arg(m_nextIconNumber);
        // Wraps from INT_MAX to 1 rather than overflowing.
        m_nextIconNumber = m_nextIconNumber == INT_MAX ? 1 : m_nextIconNumber + 1;
        // Names in use are skipped: counter at 1 and icon_1.png taken gives icon_2.png, leaving
        // the counter at 3.
        if (!m_profile || !m_profile->containsIconFilename(name))
            return name;
    }
}
