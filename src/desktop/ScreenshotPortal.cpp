#include "desktop/ScreenshotPortal.h"

#include "files/FileTree.h"
#include "imaging/ImageFileReader.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QPromise>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QUrl>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

const QString ScreenshotPortal::serviceName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString ScreenshotPortal::objectPath = QStringLiteral("/org/freedesktop/portal/desktop");

namespace {

const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// A portal's Response signal says 0 for success, 1 when the user cancelled and 2 when the request ended
// some other way, which is how a desktop's denial arrives.
constexpr uint responseSuccess = 0;

// A screenshot file larger than this is no screenshot: a PNG of a screen of 8192 × 8192 pixels stays well
// below it.
constexpr qint64 largestPictureBytes = 256 * 1024 * 1024;

// Opens the folder holding path, folder by folder from the root, never through a symbolic link: the
// portal's answer may name any path, and a linked folder on the way would make us remove a file
// somewhere else.
FileDescriptor openFolderWithoutLinks(const QStringList& parts)
{
    FileDescriptor folder(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (qsizetype i = 0; i + 1 < parts.size() && folder.isValid(); ++i)
        folder.reset(::openat(folder.get(), QFile::encodeName(parts[i]).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return folder;
}

} // namespace

ScreenshotPortal::ScreenshotPortal(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus)
{
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, [this] { finish(Outcome::NoAnswer); });
}

void ScreenshotPortal::requestScreenshot()
{
    if (m_busy)
        return;
    m_busy = true;
    ++m_requests;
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
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_deadline), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this,
        [this, asked = m_requestPath](QDBusPendingCallWatcher* finished) { takeCallReply(finished, asked); });
    m_answerTimer.start(m_deadline);
}

void ScreenshotPortal::cancel()
{
    finish(Outcome::Cancelled);
}

void ScreenshotPortal::takeCallReply(QDBusPendingCallWatcher* watcher, const QString& askedPath)
{
    watcher->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (askedPath != m_requestPath) {
        // The request was given up before the portal took it; a portal older than request tokens may
        // still answer on a path of its own choosing.
        if (!reply.isError() && m_latePaths.contains(askedPath))
            listenForLateAnswer(reply.value().path());
        return;
    }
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

void ScreenshotPortal::listenForLateAnswer(const QString& requestPath)
{
    if (m_latePaths.contains(requestPath))
        return;
    m_latePaths.append(requestPath);
    m_bus.connect(serviceName, requestPath, requestInterface, QStringLiteral("Response"), this,
                  SLOT(takeLateResponse(uint, QVariantMap, QDBusMessage)));
}

void ScreenshotPortal::takeLateResponse(uint response, const QVariantMap& results,
                                        const QDBusMessage& message)
{
    const QString path = message.path();
    if (!m_latePaths.removeOne(path))
        return;
    m_bus.disconnect(serviceName, path, requestInterface, QStringLiteral("Response"), this,
                     SLOT(takeLateResponse(uint, QVariantMap, QDBusMessage)));
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (response != responseSuccess || !uri.isLocalFile())
        return;
    // Nobody waits for this picture any more, but it shows what was on the screen: it goes, read first so
    // that only a picture is removed, never what a wrong answer may name.
    QThreadPool::globalInstance()->start([file = uri.toLocalFile()] { readAndRemove(file); });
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
    // Only one answer is read; the answer timer still bounds the reading.
    stopListening();
    // Read on a thread of its own: a large picture takes a while to decode, and the window is hidden
    // meanwhile, waiting for it.
    const QString path = uri.toLocalFile();
    auto promise = std::make_shared<QPromise<QImage>>();
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request = m_requests] {
        watcher->deleteLater();
        if (request != m_requests)
            return;
        QImage picture = watcher->future().result();
        if (picture.isNull()) {
            finish(Outcome::Failed);
            return;
        }
        // One picture pixel is one point in every image of the application.
        picture.setDevicePixelRatio(1);
        finish(Outcome::Taken, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, path] {
        promise->start();
        promise->addResult(readAndRemove(path));
        promise->finish();
    });
}

QImage ScreenshotPortal::readAndRemove(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!clean.startsWith(QLatin1Char('/')) || parts.isEmpty())
        return {};
    const FileDescriptor folder = openFolderWithoutLinks(parts);
    if (!folder.isValid())
        return {};
    const QByteArray name = QFile::encodeName(parts.last());
    FileDescriptor descriptor = FileTree::openRegularFile(folder, parts.last());
    struct stat opened;
    if (!descriptor.isValid() || ::fstat(descriptor.get(), &opened) != 0 ||
        opened.st_size > largestPictureBytes)
        return {};
    QFile file;
    if (!descriptor.moveInto(file))
        return {};
    const QByteArray bytes = file.read(largestPictureBytes);
    if (file.error() != QFileDevice::NoError)
        return {};
    // Within the allocation limit every image reader keeps.
    QImage picture = ImageFileReader::readData(bytes);
    if (picture.isNull())
        return {};
    // The picture was taken for aiming only: a desktop that saves screenshots among the user's pictures
    // would otherwise gather one for every opening of the grabber, and a shared folder would keep what was
    // on the screen for anyone to read. Only the very file read is removed, from the folder checked.
    struct stat now;
    if (::fstatat(folder.get(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == opened.st_dev && now.st_ino == opened.st_ino)
        ::unlinkat(folder.get(), name.constData(), 0);
    return picture;
}

void ScreenshotPortal::finish(Outcome outcome, const QImage& picture)
{
    if (!m_busy)
        return;
    m_busy = false;
    m_answerTimer.stop();
    // A request given up while the portal still has it may yet bring a picture.
    const bool answerMayCome =
        (outcome == Outcome::NoAnswer || outcome == Outcome::Cancelled) && !m_requestPath.isEmpty();
    const QString requestPath = m_requestPath;
    stopListening();
    if (answerMayCome)
        listenForLateAnswer(requestPath);
    Q_EMIT finished(outcome, picture);
}
