/*
 * If xdotool fails to start or outlasts ten seconds, whatever output was read comes back, possibly
 * empty, and no error is raised.
 */
#include "Xdotool.h"

#include <QProcess>

QString Xdotool::run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}
