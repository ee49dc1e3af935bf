#pragma once

#include <QString>
#include <QStringList>

// The pages the user last opened or saved, newest first, kept between runs in the application's own
// settings file (Rizava.conf in the user's configuration folder for Rizava).
class RecentPages
{
public:
    static constexpr int kept = 10;

    // The list kept in settingsFile; defaultSettingsFile() for the user's.
    explicit RecentPages(QString settingsFile = defaultSettingsFile());

    static QString defaultSettingsFile();

    // The page folders kept, newest first; those no longer there are left out.
    QStringList pages() const;
    // Puts the page folder at pagePath first, once, keeping at most kept pages.
    void add(const QString& pagePath);

private:
    QStringList stored() const;

    QString m_settingsFile;
};
