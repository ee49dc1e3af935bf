/*
 * Joins, checks and splits slash-separated paths as text alone, without touching the disk.
 */
#include "model/Paths.h"

#include <QDir>

QString Paths::join(const QString& folder, const QString& name)
{
    // "a//" and "/b" give "a/b"; "/" and "b" give "/b"; "" and "b" give "b".
    qsizetype folderEnd = folder.size();
    while (folderEnd > 1 && folder.at(folderEnd - 1) == u'/')
        --folderEnd;
    qsizetype nameStart = 0;
    while (nameStart < name.size() && name.at(nameStart) == u'/')
        ++nameStart;
    const QString head = folder.left(folderEnd);
    const QString tail = name.mid(nameStart);
    if (head.isEmpty())
        return tail;
    if (head == QStringLiteral("/"))
        return head + tail;
    return head + u'/' + tail;
}

bool Paths::isPlainFileName(const QString& name)
{
    // Rejects names that could point at the folder itself, its parent, a deeper path, or end early
    // at a NUL.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(u'\0'));
}

Paths::PlaceOfItem Paths::splitPath(const QString& path)
{
    // "/a/b/" gives "/a" and "b"; "/a" gives "/" and "a"; "a" gives a null folder and "a".
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QString(), clean};
    return {slash == 0 ? QStringLiteral("/") : clean.left(slash), clean.mid(slash + 1)};
}
