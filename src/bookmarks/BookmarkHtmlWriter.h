#pragma once

#include "model/OrbelProfile.h"

#include <QByteArray>

// Writes a page as the HTML bookmark file browsers import: a folder per orbel, a link per link, each link
// at the address the page opens and with its icon as a PNG data URL (none for the default image), so that
// importing it again gives the same orbels and icon pixels.
namespace BookmarkHtmlWriter {

// The file's bytes (UTF-8), headed by the page's title.
QByteArray write(const OrbelProfile& profile);

} // namespace BookmarkHtmlWriter
