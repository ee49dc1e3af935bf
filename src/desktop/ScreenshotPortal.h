#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

class QDBusPendingCallWatcher;

// A picture of the whole screen from the desktop's screenshot portal (org.freedesktop.portal.Screenshot),
// the one way a Wayland client may see other programs' windows. The request is asynchronous: the portal
// answers on a request object of its own, perhaps after asking the user, and every request ends in exactly
// one finished signal, within bounded time, whatever the portal does. The portal's picture file is read
// away from the main thread, only when it is a regular file reached without a symbolic link, and removed
// only once it was read as a picture. A picture the portal delivers after its request was given up or
// cancelled is removed the same way, unseen.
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
        NoAnswer,
        // The request was cancelled before the portal answered.
        Cancelled
    };
    Q_ENUM(Outcome)

    static const QString serviceName;
    static const QString objectPath;

    // Asks on bus (the session bus for real use).
    explicit ScreenshotPortal(const QDBusConnection& bus, QObject* parent = nullptr);

    // How long a request may take, the call and the portal's answer together, before it is given up.
    static constexpr int defaultDeadline = 10000;
    void setDeadline(int milliseconds) { m_deadline = milliseconds; }
    int deadline() const { return m_deadline; }

    // Asks for a picture of the whole screen without a dialog of the portal's own. Ignored while a request
    // is under way.
    void requestScreenshot();
    bool isBusy() const { return m_busy; }
    // Ends the request under way as Cancelled. Ignored while no request is under way.
    void cancel();

Q_SIGNALS:
    // Once per request; picture is null unless outcome is Taken.
    void finished(ScreenshotPortal::Outcome outcome, const QImage& picture);

private Q_SLOTS:
    void takeResponse(uint response, const QVariantMap& results);
    // The answer to a request that was given up; message says which.
    void takeLateResponse(uint response, const QVariantMap& results, const QDBusMessage& message);

private:
    void takeCallReply(QDBusPendingCallWatcher* watcher, const QString& askedPath);
    void listenOn(const QString& requestPath);
    void stopListening();
    // Goes on listening on the request's object, for a picture to remove should one come after all.
    void listenForLateAnswer(const QString& requestPath);
    void finish(Outcome outcome, const QImage& picture = {});
    // The picture in the file at path, which is then removed; a null image, the file left alone, when it
    // is no picture of a sane size or is reached through a symbolic link.
    static QImage readAndRemove(const QString& path);

    QDBusConnection m_bus;
    QTimer m_answerTimer;
    QString m_requestPath;
    // The request objects of requests given up, whose answers are still awaited.
    QStringList m_latePaths;
    int m_deadline = defaultDeadline;
    bool m_busy = false;
    // Counts requests, so that a picture read for one that has ended is not taken for the next.
    int m_requests = 0;
};
