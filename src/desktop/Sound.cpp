#include "desktop/Sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

// PulseAudio's and PipeWire's players reach the desktop's sound server; ALSA's player is the last resort.
const QStringList Sound::playersInOrder = {QStringLiteral("paplay"), QStringLiteral("pw-play"),
                                           QStringLiteral("aplay")};

namespace {

// The sounds of our own, by name, in the application's resources.
QString resourceFor(const QString& name)
{
    if (name == QStringLiteral("Pop"))
        return QStringLiteral(":/rizava/desktop/pop.wav");
    return {};
}

std::unique_ptr<QTemporaryFile> copyToDisk(const QString& resource)
{
    // Players read files, not the application's resources: the sound is copied out once.
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    // In the system's temporary folder, never the working folder (the user's home, or one we may not write
    // to); the file goes when the sound does, at the latest when the application ends.
    auto file =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/rizava-sound-XXXXXX.wav"));
    if (!file->open() || file->write(source.readAll()) != source.size() || !file->flush())
        return {};
    file->close();
    return file;
}

} // namespace

Sound::Sound(Key, const QString& name, std::unique_ptr<QTemporaryFile> file)
    : m_name(name), m_file(std::move(file))
{}

Sound::~Sound() = default;

std::shared_ptr<const Sound> Sound::soundNamed(const QString& name)
{
    static QHash<QString, std::shared_ptr<const Sound>> loaded;
    if (const auto found = loaded.constFind(name); found != loaded.constEnd())
        return *found;
    const QString resource = resourceFor(name);
    if (resource.isEmpty())
        return {};
    auto file = copyToDisk(resource);
    if (!file)
        return {};
    auto sound = std::make_shared<const Sound>(Key(), name, std::move(file));
    loaded.insert(name, sound);
    return sound;
}

QString Sound::filePath() const
{
    return m_file->fileName();
}

bool Sound::play() const
{
    for (const QString& player : playersInOrder) {
        const QString program = QStandardPaths::findExecutable(player);
        if (!program.isEmpty() && startPlayer(program))
            return true;
    }
    return false;
}

bool Sound::startPlayer(const QString& program) const
{
    // A player of a sound server that has no session manager waits for ever: each is ended once its
    // sound is long over, and with the application at the latest.
    auto* player = new QProcess(QCoreApplication::instance());
    player->setProgram(program);
    player->setArguments({filePath()});
    player->setStandardOutputFile(QProcess::nullDevice());
    player->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(player, &QProcess::finished, player, &QObject::deleteLater);
    player->start(QIODevice::NotOpen);
    if (!player->waitForStarted()) {
        player->deleteLater();
        return false;
    }
    QTimer::singleShot(playerLifetime, player, &QProcess::kill);
    return true;
}
