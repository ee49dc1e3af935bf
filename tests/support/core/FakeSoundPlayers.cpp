#include "FakeSoundPlayers.h"

#include <QFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString logName()
{
    return QStringLiteral("calls.log");
}

QString processLogName()
{
    return QStringLiteral("processes.log");
}

QStringList linesOf(const QString& path)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

FakeSoundPlayers::FakeSoundPlayers(const QStringList& players, Ending ending) : m_oldPath(qgetenv("PATH"))
{
    m_valid = m_dir.isValid();
    const QString log = m_dir.filePath(logName());
    const QString processLog = m_dir.filePath(processLogName());
    // The shell becomes the waiting program, so ending the player's process ends the wait. Found before
    // the PATH holds only the players.
    const QString end =
        ending == Ending::Never
            ? QStringLiteral("exec '%1' 600\n").arg(QStandardPaths::findExecutable(u"sleep"_qs))
            : QString();
    for (const QString& player : players) {
        QFile script(m_dir.filePath(player));
        // The line is written in one piece, so calls that overlap do not mix their words.
        const QString body =
            QStringLiteral("#!/bin/sh\necho $$ >> '%3'\nprintf '%s %s\\n' '%1' \"$*\" >> '%2'\n")
                .arg(player, log, processLog) +
            end;
        m_valid = m_valid && script.open(QIODevice::WriteOnly) && script.write(body.toUtf8()) > 0 &&
                  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(m_dir.path()));
}

FakeSoundPlayers::~FakeSoundPlayers()
{
    qputenv("PATH", m_oldPath);
}

QStringList FakeSoundPlayers::calls() const
{
    return linesOf(m_dir.filePath(logName()));
}

QList<qint64> FakeSoundPlayers::processIds() const
{
    QList<qint64> ids;
    for (const QString& line : linesOf(m_dir.filePath(processLogName())))
        ids.append(line.toLongLong());
    return ids;
}
