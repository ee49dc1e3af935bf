#pragma once

#include "views/Alerts.h"

class QWidget;

// The application's alerts and panels: Qt's message boxes and file dialogs over the main window.
class MessageBoxAlerts : public Alerts
{
public:
    // window: where window-modal alerts go and what modal dialogs centre on; not owned.
    explicit MessageBoxAlerts(QWidget* window) : m_window(window) {}

    Answer runAlert(const Alert& alert) override;
    QString getSavePath(const QString& startFolder, const QString& fileType,
                        const QString& proposedName) override;
    QString getOpenPath(const QString& startFolder, const QString& fileType) override;
    QString getExportPath(const QString& startFolder, const QString& suggestedName) override;

    // What a panel's choice stands for: the page folder it is, or that it lies directly in (suffix is the
    // page folders' ending, with its dot); otherwise path itself.
    static QString pageChosen(const QString& path, const QString& suffix);
    static bool isPageFolder(const QString& path, const QString& suffix);

private:
    // Asked before a page folder that is already there is replaced by the one saved.
    bool confirmReplacing(const QString& path);

    QWidget* m_window;
};
