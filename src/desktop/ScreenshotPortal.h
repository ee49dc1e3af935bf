#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

class QDBusPendingCallWatcher;

// A picture of the whole screen from the desktop's screenshot portal (org.freedesktop.portal.Screenshot),
// the one way a Wayland client may see other programs' windows. The request is asynchronous: the portal
// answers on a request object of its own, perhaps after asking the user, and every request ends in exactly
// one finished signal, within bounded time, whatever the portal does. The portal's picture file is read
// away from the main thread, only when it is a regular file reached without a symbolic link, and removed
// only once it was read as a picture.
class ScreenshotPortal : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        // The picture came.
        Taken,
        // Nothing on the bus answers for the screenshot portal, or there is no session bus.
        NoPortal,
        // The desktop or the user said no.
        Refused,
        // The portal answered but gave no picture that could be read.
        Failed,
        // The portal took the request but did not answer in time.
        NoAnswer
    };
    Q_ENUM(Outcome)

    static const QString serviceName;
    static const QString objectPath;

    // Asks on bus (the session bus for real use).
    explicit ScreenshotPortal(const QDBusConnection& bus, QObject* parent = nullptr);

    // How long the call itself and then the answer may take, in milliseconds. The answer gets longer: the
    // desktop may ask the user for permission first.
    void setTimeouts(int callMilliseconds, int answerMilliseconds);

    // Asks for a picture of the whole screen without a dialog of the portal's own. Ignored while a request
    // is under way.
    void requestScreenshot();
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    // Once per request; picture is null unless outcome is Taken.
    void finished(ScreenshotPortal::Outcome outcome, const QImage& picture);

private Q_SLOTS:
    void takeResponse(uint response, const QVariantMap& results);

private:
    void takeCallReply(QDBusPendingCallWatcher* watcher);
    void listenOn(const QString& requestPath);
    void stopListening();
    void finish(Outcome outcome, const QImage& picture = {});
    // The picture in the file at path, which is then removed; a null image, the file left alone, when it
    // is no picture of a sane size or is reached through a symbolic link.
    static QImage readAndRemove(const QString& path);

    QDBusConnection m_bus;
    QTimer m_answerTimer;
    QString m_requestPath;
    int m_callTimeout = 10000;
    int m_answerTimeout = 45000;
    bool m_busy = false;
    // Counts requests, so that a picture read for one that has ended is not taken for the next.
    int m_requests = 0;
};
