/*
 * Points HOME and the XDG data and config folders into the temporary home before the controller is
 * built, so whatever it reads or creates stays there.
 */
#include "WindowUnderTest.h"

#include "model/OrbelProfile.h"

WindowUnderTest::WindowUnderTest(MorphClock* clock, Show show)
{
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    controller = std::make_unique<MainWindowController>(window, alerts, clock ? *clock : realTime, &desktop);
    if (show == Show::Now)
        window.show();
}
