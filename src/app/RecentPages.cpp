/*
 * The recent list is one string list under a single key of an INI file. stored() reads it as
 * written, pages() drops entries that are not folders now, and add() writes it back with the new
 * page first.
 */
#include "app/RecentPages.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString pagesKey = QStringLiteral("RecentPages/pages");

} // namespace

RecentPages::RecentPages(QString settingsFile) : m_settingsFile(std::move(settingsFile)) {}

QString RecentPages::defaultSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Rizava/Rizava.conf");
}

QStringList RecentPages::stored() const
{
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    return settings.value(pagesKey).toStringList();
}

QStringList RecentPages::pages() const
{
    QStringList existing;
    for (const QString& page : stored()) {
        if (QFileInfo(page).isDir())
            existing.append(page);
    }
    return existing;
}

void RecentPages::add(const QString& pagePath)
{
    // Absolute and cleaned, so the same folder given by a relative path or with a trailing slash
    // matches its stored entry and is kept once.
    const QString page = QDir::cleanPath(QFileInfo(pagePath).absoluteFilePath());
    QStringList pages = stored();
    pages.removeAll(page);
    pages.prepend(page);
    // Missing pages keep their place until newer ones push them out: a disk unplugged comes back.
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    // With eleven entries after prepend, mid keeps the first ten and drops the oldest.
    settings.setValue(pagesKey, pages.mid(0, kept));
}
