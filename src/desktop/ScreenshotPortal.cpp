#include "desktop/ScreenshotPortal.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QUrl>

const QString ScreenshotPortal::serviceName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString ScreenshotPortal::objectPath = QStringLiteral("/org/freedesktop/portal/desktop");

namespace {

const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// A portal's Response signal says 0 for success, 1 when the user cancelled and 2 when the request ended
// some other way, which is how a desktop's denial arrives.
constexpr uint responseSuccess = 0;

} // namespace

ScreenshotPortal::ScreenshotPortal(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus)
{
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, [this] { finish(Outcome::NoAnswer); });
}

void ScreenshotPortal::setTimeouts(int callMilliseconds, int answerMilliseconds)
{
    m_callTimeout = callMilliseconds;
    m_answerTimeout = answerMilliseconds;
}

void ScreenshotPortal::requestScreenshot()
{
    if (m_busy)
        return;
    m_busy = true;
    if (!m_bus.isConnected()) {
        // Said from the event loop, as every other outcome is: callers may rely on it.
        QTimer::singleShot(0, this, [this] { finish(Outcome::NoPortal); });
        return;
    }
    // The portal answers on an object whose path it derives from our name on the bus and this token.
    // Listening there before asking means an answer that comes at once is not missed.
    // Unique for the process's whole life: a portal may keep a request object after answering on it.
    static int requests = 0;
    const QString token =
        QStringLiteral("rizava%1_%2").arg(QRandomGenerator::global()->generate()).arg(++requests);
    QString sender = m_bus.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0).replace(QLatin1Char('.'), QLatin1Char('_'));
    listenOn(objectPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath,
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("Screenshot"));
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("modal"), false},
                              {QStringLiteral("interactive"), false}};
    call << QString() << options;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_callTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &ScreenshotPortal::takeCallReply);
    m_answerTimer.start(m_callTimeout + m_answerTimeout);
}

void ScreenshotPortal::takeCallReply(QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    if (!m_busy)
        return;
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
        switch (reply.error().type()) {
        case QDBusError::NoReply:
        case QDBusError::Timeout:
        case QDBusError::TimedOut:
            finish(Outcome::NoAnswer);
            break;
        case QDBusError::AccessDenied:
            finish(Outcome::Refused);
            break;
        case QDBusError::ServiceUnknown:
        case QDBusError::UnknownObject:
        case QDBusError::UnknownInterface:
        case QDBusError::UnknownMethod:
        case QDBusError::Disconnected:
        case QDBusError::NoServer:
            finish(Outcome::NoPortal);
            break;
        default:
            finish(Outcome::Failed);
            break;
        }
        return;
    }
    // A portal older than request tokens answers on a path of its own choosing.
    const QString path = reply.value().path();
    if (path != m_requestPath)
        listenOn(path);
}

void ScreenshotPortal::listenOn(const QString& requestPath)
{
    stopListening();
    m_requestPath = requestPath;
    m_bus.connect(serviceName, m_requestPath, requestInterface, QStringLiteral("Response"), this,
                  SLOT(takeResponse(uint, QVariantMap)));
}

void ScreenshotPortal::stopListening()
{
    if (m_requestPath.isEmpty())
        return;
    m_bus.disconnect(serviceName, m_requestPath, requestInterface, QStringLiteral("Response"), this,
                     SLOT(takeResponse(uint, QVariantMap)));
    m_requestPath.clear();
}

void ScreenshotPortal::takeResponse(uint response, const QVariantMap& results)
{
    if (!m_busy)
        return;
    if (response != responseSuccess) {
        finish(Outcome::Refused);
        return;
    }
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile()) {
        finish(Outcome::Failed);
        return;
    }
    QImage picture = readAndRemove(uri.toLocalFile());
    if (picture.isNull()) {
        finish(Outcome::Failed);
        return;
    }
    // One picture pixel is one point in every image of the application.
    picture.setDevicePixelRatio(1);
    finish(Outcome::Taken, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QImage ScreenshotPortal::readAndRemove(const QString& path)
{
    QImage picture = QImageReader(path).read();
    // The picture was taken for aiming only: a desktop that saves screenshots among the user's pictures
    // would otherwise gather one for every opening of the grabber, and a shared folder would keep what was
    // on the screen for anyone to read.
    const QFileInfo file(path);
    if (file.isFile() && !file.isSymLink())
        QFile::remove(path);
    return picture;
}

void ScreenshotPortal::finish(Outcome outcome, const QImage& picture)
{
    if (!m_busy)
        return;
    m_busy = false;
    m_answerTimer.stop();
    stopListening();
    Q_EMIT finished(outcome, picture);
}
