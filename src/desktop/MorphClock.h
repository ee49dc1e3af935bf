#pragma once

#include <QElapsedTimer>

// The time base of the morph animation; tests give one that advances by fixed steps.
class MorphClock
{
public:
    virtual ~MorphClock() = default;

    virtual void start() { m_timer.start(); }
    // Milliseconds since start().
    virtual qint64 elapsed() { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};
