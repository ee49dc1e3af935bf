#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// The icons a web page names in its markup: every <link> whose rel words include icon, apple-touch-icon
// or apple-touch-icon-precomposed, and the web app manifest it names. The markup is read the way a
// browser tokenizes it (comments, quoted and unquoted attributes, character references, the text of
// scripts and styles skipped whole), never by searching for substrings, so that a link written in a
// comment or a script is not taken and an odd but valid one is.
class PageIconLinks
{
public:
    struct Icon
    {
        QUrl url;
        bool touchIcon = false; // apple-touch-icon or apple-touch-icon-precomposed
        QString sizes;          // as written, lower case
        QString type;           // as written, lower case
    };

    // html is the page (or its first part) as fetched from pageUrl, the last address its redirects led to.
    static PageIconLinks scan(const QByteArray& html, const QUrl& pageUrl);

    // The address relative links are resolved against: the first <base href>, or the page's own.
    QUrl baseUrl;
    QList<Icon> icons; // in the order of the page
    QUrl manifestUrl;  // the first <link rel="manifest">, or empty
};
