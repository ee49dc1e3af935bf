#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <thread>

// Holds every open of a file on one mount until an action has seen its path: a way to change the file
// system at an exact moment inside an operation under test, such as while a save is half done. Uses the
// kernel's file access permission events, which need root; isActive() is false where they are not
// available, so a test can skip clearly. The action runs on the hook's own thread and must not open
// files on the watched mount itself.
class OpenHook
{
public:
    OpenHook(const QString& mountPath, std::function<void(const QString& openedPath)> action);
    ~OpenHook();
    OpenHook(const OpenHook&) = delete;
    OpenHook& operator=(const OpenHook&) = delete;

    bool isActive() const { return m_thread.joinable(); }
    QString errorString() const { return m_error; }

private:
    void run();

    std::function<void(const QString&)> m_action;
    int m_fanotify = -1;
    int m_stop[2] = {-1, -1};
    QString m_error;
    std::thread m_thread;
};
