#pragma once

#include "views/Alerts.h"

class QWidget;

// The application's alerts and panels: Qt's message boxes and file dialogs over the main window.
class MessageBoxAlerts : public Alerts
{
public:
    // window: where sheets go and what modal dialogs centre on; not owned.
    explicit MessageBoxAlerts(QWidget* window) : m_window(window) {}

    int runAlert(const Alert& alert) override;
    QString runSavePanel(const QString& startFolder, const QString& fileType) override;
    QString runOpenPanel(const QString& startFolder, const QString& fileType) override;

private:
    QWidget* m_window;
};
