#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

// Stand-ins for the desktop's command-line sound players: small scripts in a folder of their own that
// write down each call ("<player> <file>", one line each) instead of making a sound. While it lives, the
// fixture's folder is the whole PATH, so only its players can be found. Players that hang go on after
// writing, as a sound server's player does when the server has no session manager.
class FakeSoundPlayers
{
public:
    enum class Ending
    {
        AtOnce,
        Never
    };
    explicit FakeSoundPlayers(const QStringList& players, Ending ending = Ending::AtOnce);
    ~FakeSoundPlayers();
    FakeSoundPlayers(const FakeSoundPlayers&) = delete;
    FakeSoundPlayers& operator=(const FakeSoundPlayers&) = delete;

    bool isValid() const { return m_valid; }
    // The calls so far, oldest first.
    QStringList calls() const;
    // The process ids of the players started so far, oldest first.
    QList<qint64> processIds() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    bool m_valid = false;
};
