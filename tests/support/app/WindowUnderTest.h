#pragma once

#include "ScriptedAlerts.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"

#include <QTemporaryDir>
#include <memory>

// The real main window and its controller, with scripted answers to every dialog and a home folder of its
// own (the panels' start folder is made there), shown.
struct WindowUnderTest
{
    QTemporaryDir home;
    ScriptedAlerts alerts;
    MorphClock clock;
    MainWindow window;
    std::unique_ptr<MainWindowController> controller;

    WindowUnderTest()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
        controller = std::make_unique<MainWindowController>(window, alerts, clock);
        window.show();
    }
};
