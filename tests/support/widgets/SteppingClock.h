#pragma once

#include "desktop/MorphClock.h"

#include <functional>

// A morph clock that advances by a fixed step at every reading and lets the test look at each step.
class SteppingClock : public MorphClock
{
public:
    qint64 step = 100;
    qint64 now = 0;
    // Called with the time read, before the morph uses it.
    std::function<void(qint64)> onReading;

    void start() override;
    qint64 elapsed() override;
};
