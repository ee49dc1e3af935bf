#include "model/PageDocument.h"

#include "model/IconFileNames.h"
#include "model/Link.h"
#include "model/OrbelProfile.h"

#include <QImage>
#include <climits>

PageDocument::PageDocument(QObject* parent) : QObject(parent), m_profile(std::make_shared<OrbelProfile>()) {}

PageDocument::~PageDocument() = default;

void PageDocument::setProfile(std::shared_ptr<OrbelProfile> profile)
{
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
    return m_profile && m_profile->needsToBeSaved();
}

void PageDocument::markModified()
{
    if (m_profile)
        m_profile->setNeedsToBeSaved(true);
    Q_EMIT edited();
    Q_EMIT stateChanged();
}

void PageDocument::setModified(bool modified)
{
    if (!m_profile)
        return;
    m_profile->setNeedsToBeSaved(modified);
    Q_EMIT stateChanged();
}

bool PageDocument::saveTo(const QString& base, const QString& name)
{
    if (!m_profile || !m_profile->saveToBaseFolder(base, name))
        return false;
    Q_EMIT stateChanged();
    return true;
}

void PageDocument::replaceLinkIcon(Link& link, const QImage& icon)
{
    link.setIcon(icon);
    const bool needsName = m_profile ? IconFileNames::needsFreshName(*m_profile, link)
                                     : !IconFileNames::isUsable(link.iconFilename());
    if (needsName)
        link.setIconFilename(freshIconFilename());
}

QString PageDocument::freshIconFilename()
{
    for (;;) {
        const QString name = QStringLiteral("icon_%1.png").arg(m_nextIconNumber);
        m_nextIconNumber = m_nextIconNumber == INT_MAX ? 1 : m_nextIconNumber + 1;
        if (!m_profile || !m_profile->containsIconFilename(name))
            return name;
    }
}
