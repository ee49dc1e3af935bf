#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One entry of a browser's bookmarks, whatever the browser: a folder with its entries, a link, or a
// separator line. The readers of every bookmark format give back a tree of these, rooted in a folder.
class Bookmark
{
public:
    enum class Kind
    {
        Folder,
        Link,
        Separator
    };

    Bookmark() = default;
    Bookmark(Kind kind, const QString& title) : kind(kind), title(title) {}

    // The data: URL's bytes when text is one carrying base64 or percent-encoded content; empty otherwise.
    static QByteArray dataUrlBytes(const QString& text);

    // The number of entries below this one, however deep.
    qsizetype descendantCount() const;

    Kind kind = Kind::Folder;
    QString title;
    // A link's address, as the browser kept it.
    QString url;
    // The picture file's bytes the browser stored for a link (PNG, ICO, SVG ...), empty when none.
    QByteArray iconData;
    // A folder the browser makes itself (its toolbar, its menu); names of folders inside it leave it out.
    bool builtIn = false;
    QList<Bookmark> children;
};
