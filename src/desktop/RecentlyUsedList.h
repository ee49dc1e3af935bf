#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The desktop's list of recently used files (the freedesktop bookmark file, recently-used.xbel in the
// user's data folder), which file managers and launchers show. Adding a file keeps every other entry as it
// was: the file is read (up to largestFile), the file's bookmark added or brought up to date, and the whole
// written anew in one step, so another program reading it meanwhile sees the old list or the new one.
// A list that cannot be read as one (too large, not well-formed) is left alone rather than replaced.
class RecentlyUsedList
{
public:
    // The largest list read; a larger one is left alone. Real lists hold a few hundred entries.
    static constexpr qint64 largestFile = 16 * 1024 * 1024;

    // The list at path; defaultPath() for the user's.
    explicit RecentlyUsedList(QString path = defaultPath());

    static QString defaultPath();

    // Records that the application named applicationName (started by exec, as the desktop entry's Exec
    // line) used the local file or folder at localPath, of mimeType, at time. False when the list could
    // not be read or written; then it is as it was.
    bool add(const QString& localPath, const QString& mimeType, const QString& applicationName,
             const QString& exec, const QDateTime& time = QDateTime::currentDateTimeUtc()) const;

    // Whether the list holds a bookmark of the local file or folder at localPath.
    bool contains(const QString& localPath) const;

private:
    std::optional<QByteArray> read() const;

    QString m_path;
};
