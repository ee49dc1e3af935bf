#pragma once

#include <QList>
#include <QString>

// Where the browsers of this machine keep their bookmarks: Firefox's profiles (places.sqlite), and the
// profile folders of Chromium and Chrome (their "Bookmarks" file).
class BookmarkSources
{
public:
    struct Source
    {
        // The browser and its profile, as the user knows them ("Chromium: Default").
        QString label;
        QString path;
    };

    BookmarkSources() = delete;

    // The bookmark files present below the home folder home, browser by browser, profiles by name.
    static QList<Source> usualPlaces(const QString& home);
};
