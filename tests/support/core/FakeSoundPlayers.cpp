#include "FakeSoundPlayers.h"

#include <QFile>

namespace {

QString logName()
{
    return QStringLiteral("calls.log");
}

} // namespace

FakeSoundPlayers::FakeSoundPlayers(const QStringList& players) : m_oldPath(qgetenv("PATH"))
{
    m_valid = m_dir.isValid();
    const QString log = m_dir.filePath(logName());
    for (const QString& player : players) {
        QFile script(m_dir.filePath(player));
        // The line is written in one piece, so calls that overlap do not mix their words.
        const QString body =
            QStringLiteral("#!/bin/sh\nprintf '%s %s\\n' '%1' \"$*\" >> '%2'\n").arg(player, log);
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
    QFile log(m_dir.filePath(logName()));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
