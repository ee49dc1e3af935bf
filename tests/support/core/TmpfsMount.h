#pragma once

#include <QString>
#include <QTemporaryDir>

// A small tmpfs mounted on a fresh temporary folder, for tests that need a full disk or a read-only
// folder for real. Mounting needs root; isMounted() tells whether it worked, so a test can skip
// clearly where it cannot. Unmounted (lazily) when destroyed.
class TmpfsMount
{
public:
    explicit TmpfsMount(qint64 sizeInBytes);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    // Why mounting failed, for the skip message.
    QString errorString() const { return m_error; }

    bool remountReadOnly();
    // Files and folders in use, the root folder included.
    qint64 usedInodes() const;
    // Allows only count files and folders in all (not fewer than are in use), so that making one more
    // fails as on a disk that has run out of them.
    bool limitInodes(qint64 count);
    // Writes one file that takes up all the space left; true when the disk is then full.
    bool fill(const QString& name);

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};
