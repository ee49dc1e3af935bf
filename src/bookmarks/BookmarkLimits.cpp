/*
 * Builds the sentences shown when a bookmark file breaks a bound, filling in the bound's own
 * value, translated under the BookmarkLimits context.
 */
#include "bookmarks/BookmarkLimits.h"

#include <QCoreApplication>

QString BookmarkLimits::tooManyMessage()
{
    // %L1 groups digits by the user's locale, so 250000 reads as 250,000 in English.
    return QCoreApplication::translate("BookmarkLimits", "The file holds more than %L1 bookmarks, more than "
                                                         "Rizava can import at once.")
        .arg(largestEntryCount);
}

QString BookmarkLimits::tooDeepMessage()
{
    return QCoreApplication::translate(
               "BookmarkLimits", "The bookmark folders are nested more than %1 deep, deeper than Rizava "
                                 "can follow.")
        .arg(deepestNesting);
}

QString BookmarkLimits::jsonTooLargeMessage()
{
    // The byte limit is shown in whole megabytes: 32 * 1024 * 1024 divided by 1024 * 1024 gives
    // 32.
    return QCoreApplication::translate("BookmarkLimits", "The bookmark file holds more than %L1 MB of JSON, "
                                                         "more than any browser's bookmarks take; Rizava "
                                                         "does not read it.")
        .arg(largestJsonBytes / (1024 * 1024));
}
