#pragma once

#include "views/Alerts.h"

#include <QList>
#include <QTest>

// Answers every alert from a script and records what was asked. An alert the script has no answer for
// fails the test that did not expect it.
class ScriptedAlerts : public Alerts
{
public:
    QList<Answer> answers;
    QList<Alert> asked;
    QStringList savePaths;
    // The name each save panel proposed, in order.
    QStringList proposedSaveNames;
    QStringList openPaths;
    QStringList exportPaths;

    Answer runAlert(const Alert& alert) override
    {
        asked.append(alert);
        if (answers.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected alert: ") + alert.title), __FILE__, __LINE__);
            return alert.answerOnEscape;
        }
        return answers.takeFirst();
    }
    QString getSavePath(const QString&, const QString&, const QString& proposedName) override
    {
        proposedSaveNames.append(proposedName);
        return savePaths.isEmpty() ? QString() : savePaths.takeFirst();
    }
    QString getOpenPath(const QString&, const QString&) override
    {
        return openPaths.isEmpty() ? QString() : openPaths.takeFirst();
    }
    QString getExportPath(const QString&, const QString&) override
    {
        return exportPaths.isEmpty() ? QString() : exportPaths.takeFirst();
    }
};
