#include "bookmarks/BookmarkLimits.h"

#include <QCoreApplication>

QString BookmarkLimits::tooManyMessage()
{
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
