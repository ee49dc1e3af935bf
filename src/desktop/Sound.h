#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

class QTemporaryFile;

// A short sound the application ships, played through the desktop's command-line player. Playing never
// waits and never fails loudly: a machine without a player or without an audio device plays nothing. A
// player lives at most playerLifetime, and never longer than the application.
class Sound
{
    // Only soundNamed makes sounds.
    struct Key
    {
        explicit Key() = default;
    };

public:
    Sound(Key, const QString& name, std::unique_ptr<QTemporaryFile> file);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // The application's sound of that name ("Pop"), the same object on every call; null for a name the
    // application has no sound for.
    static std::shared_ptr<const Sound> soundNamed(const QString& name);

    QString name() const { return m_name; }
    // The sound as a WAV file on disk, there as long as the sound object lives.
    QString filePath() const;

    // Starts the first player found on the PATH (playersInOrder) on the file and returns at once; false
    // when no player could be started.
    bool play() const;

    static const QStringList playersInOrder;
    static constexpr std::chrono::milliseconds playerLifetime{1000};

private:
    bool startPlayer(const QString& program) const;

    QString m_name;
    std::unique_ptr<QTemporaryFile> m_file;
};
