/*
 * start sets now one step back, so readings from elapsed() run 0, step, 2 × step and so on, each
 * passed to onReading first.
 */
#include "SteppingClock.h"

void SteppingClock::start()
{
    now = -step;
}

qint64 SteppingClock::elapsed()
{
    now += step;
    if (onReading)
        onReading(now);
    return now;
}
