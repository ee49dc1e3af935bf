#pragma once

#include "RecordingDesktop.h"
#include "ScriptedAlerts.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"

#include <QTemporaryDir>
#include <memory>

// The real main window and its controller, with scripted answers to every dialog, a desktop that only
// records what it is asked to open, and a home folder of its own (the panels' start folder is made there).
struct WindowUnderTest
{
    enum class Show
    {
        Now,
        // The test places the window first and shows it itself.
        Later,
    };

    // clock: the morph animation's time base, not owned; null for real time.
    explicit WindowUnderTest(MorphClock* clock = nullptr, Show show = Show::Now);

    OrbelProfile& profile() { return *controller->document().profile(); }

    MorphClock realTime;
    QTemporaryDir home;
    ScriptedAlerts alerts;
    RecordingDesktop desktop;
    MainWindow window;
    std::unique_ptr<MainWindowController> controller;
};
