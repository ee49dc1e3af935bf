#pragma once

#include "model/Orbel.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

class QMimeData;

// Links and orbels as the clipboard and drags carry them. Rizava's own format keeps everything a link is
// (title, address, icon), and orbels with their links; other programs get the addresses ("text/uri-list",
// "text/plain": one a line) and the links with their titles ("text/html").
namespace LinkMimeData {

// Rizava's own format.
extern const QString mimeType;

// What Rizava's own format held: links or orbels, new objects each time it is read.
struct Content
{
    LinkList links;
    OrbelList orbels;

    bool isEmpty() const { return links.isEmpty() && orbels.isEmpty(); }
};

std::unique_ptr<QMimeData> fromLinks(const LinkList& links);
// The orbels with their links; other programs get the links of all of them.
std::unique_ptr<QMimeData> fromOrbels(const OrbelList& orbels);

// What Rizava's own format in mimeData holds; empty when it holds none, or data that cannot be read
// whole (cut short, counts larger than the data, a later version). An icon that cannot be read as a
// picture of at most Link::largestDecodedSide a side leaves the link with the default icon.
Content content(const QMimeData& mimeData);

// The web addresses (http and https) of plain text, as copied from a browser's address bar: one or
// several, one a line or separated by blanks. Empty when any word of the text is not such an address.
QList<QUrl> webAddresses(const QString& text);

} // namespace LinkMimeData
