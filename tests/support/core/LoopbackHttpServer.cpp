/*
 * Serves canned HTTP responses from a server object living on its own thread, over TLS when the
 * configuration passed in is not null. Tests register responses by path and an optional latency.
 * The server thread reads each request head, records it, looks up its path and answers in the
 * response's delivery mode, one request per connection. Routes, latency and recorded heads are
 * behind a mutex because both threads touch them; a request for a path not yet served gets a 404.
 */
#include "LoopbackHttpServer.h"

#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// sendForever keeps at most four of these chunks, 1 MiB, queued at once.
constexpr qint64 endlessChunk = 256 * 1024;

// Returns all of bytes when the separator is absent: "/a?b" gives "/a", and "/a" stays "/a".
QByteArray beforeFirst(const QByteArray& bytes, const QByteArray& separator)
{
    const qsizetype end = bytes.indexOf(separator);
    return end < 0 ? bytes : bytes.first(end);
}

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

// For error(404) this gives "HTTP/1.1 404 Not Found", Content-Type text/html, Content-Length 29
// and "Connection: close". Endless bodies get no length because they have no end.
QByteArray headFor(const CannedResponse& response)
{
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonFor(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (response.delivery != CannedResponse::Delivery::Endless)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

// Keeps the socket's send buffer topped up with body until the client goes away.
void sendForever(QTcpSocket* socket, const QByteArray& body)
{
    // The body is repeated until the chunk reaches 256 KiB; a 100 KiB body gives a 300 KiB chunk.
    // An empty body is replaced by 1024 'x' bytes.
    QByteArray chunk;
    while (chunk.size() < endlessChunk)
        chunk += body.isEmpty() ? QByteArray(1024, 'x') : body;
    // Each bytesWritten refills the queue as the client drains it; refilling stops once the socket
    // is no longer connected.
    const auto topUp = [socket, chunk] {
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < 4 * endlessChunk)
            socket->write(chunk);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}

void trickle(QTcpSocket* socket, const QByteArray& body)
{
    // Parented to the socket, so the timer goes when the socket is deleted.
    auto* timer = new QTimer(socket);
    // Shared so the copies of the lambda see the same count.
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
        // Sends one byte every 50 ms and then closes: a 10-byte body takes about half a second,
        // and an empty one closes at the first tick.
        if (*sent == body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid((*sent)++, 1));
    });
    timer->start(50);
}

} // namespace

CannedResponse CannedResponse::content(const QByteArray& body, const QByteArray& contentType)
{
    CannedResponse response;
    response.body = body;
    response.headers.emplaceBack("Content-Type", contentType);
    return response;
}

CannedResponse CannedResponse::redirect(const QByteArray& location, int status)
{
    CannedResponse response;
    response.status = status;
    response.headers.emplaceBack("Location", location);
    return response;
}

CannedResponse CannedResponse::error(int status)
{
    // The error page's body says only the status; the status is set after content() has built it.
    CannedResponse response =
        content("<html><body>" + QByteArray::number(status) + "</body></html>", "text/html");
    response.status = status;
    return response;
}

LoopbackHttpServer::LoopbackHttpServer(const QSslConfiguration& tls) : m_tls(!tls.isNull())
{
    if (m_tls) {
        auto* server = new QSslServer;
        server->setSslConfiguration(tls);
        m_server = server;
    } else {
        m_server = new QTcpServer;
    }
    // The server has no parent, so it can be moved. It is moved before the thread starts, and the
    // connection's context makes acceptConnections run in that thread.
    m_server->moveToThread(&m_thread);
    // A TLS connection is pending only once its handshake is done, which newConnection does not wait for.
    QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, m_server,
                     [this] { acceptConnections(); });
    m_thread.start();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Deferred deletions run as the thread finishes, in the thread the server and its sockets live in.
    m_server->deleteLater();
    // The thread must have finished before its QThread member is destroyed.
    m_thread.quit();
    m_thread.wait();
}

void LoopbackHttpServer::serve(const QByteArray& path, const CannedResponse& response)
{
    // The mutex is needed because answer reads the routes on the server thread.
    const QMutexLocker locker(&m_mutex);
    m_routes.insert(path, response);
}

void LoopbackHttpServer::setLatency(std::chrono::milliseconds latency)
{
    const QMutexLocker locker(&m_mutex);
    m_latency = latency;
}

bool LoopbackHttpServer::listen()
{
    // Port 0 lets the system choose a port; listenOn records the one chosen.
    return listenOn(QHostAddress(QHostAddress::LocalHost), 0);
}

bool LoopbackHttpServer::listenOnWebPort()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Picks an address 127.x.y.z with x and z from 1 to 254 and y from 0 to 255, so url()
        // needs no port. Binding port 80 may need privileges, and an address may be taken, hence
        // up to 20 tries.
        const quint32 address = (127u << 24) | (QRandomGenerator::global()->bounded(1u, 255u) << 16) |
                                (QRandomGenerator::global()->bounded(0u, 256u) << 8) |
                                QRandomGenerator::global()->bounded(1u, 255u);
        if (listenOn(QHostAddress(address), 80))
            return true;
    }
    return false;
}

bool LoopbackHttpServer::listenOn(const QHostAddress& address, quint16 port)
{
    bool listening = false;
    // Runs on the server thread and blocks the caller until it is done, so the captured references
    // stay valid and m_address and m_port are set on return.
    QMetaObject::invokeMethod(
        m_server,
        [&] {
            listening = m_server->listen(address, port);
            m_address = m_server->serverAddress();
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return listening;
}

QUrl LoopbackHttpServer::url(const QString& pathAndQuery) const
{
    QString authority = m_address.toString();
    if (m_port != (m_tls ? 443 : 80))
        authority += QLatin1Char(':') + QString::number(m_port);
    return QUrl((m_tls ? QStringLiteral("https://") : QStringLiteral("http://")) + authority + pathAndQuery);
}

QList<QByteArray> LoopbackHttpServer::requestLines() const
{
    QList<QByteArray> lines;
    for (const QByteArray& head : requestHeads())
        lines.append(beforeFirst(head, "\r\n"));
    return lines;
}

QList<QByteArray> LoopbackHttpServer::requestHeads() const
{
    const QMutexLocker locker(&m_mutex);
    return m_heads;
}

void LoopbackHttpServer::acceptConnections()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // One request per connection: every answer closes it.
        auto received = std::make_shared<QByteArray>();
        // Collects bytes across readyRead signals until the blank line that ends the head;
        // anything after it is ignored. The buffer is shared between the lambda's copies.
        const auto readRequest = [this, socket, received] {
            received->append(socket->readAll());
            const qsizetype end = received->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Later bytes must not trigger a second answer.
            QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
            answer(socket, received->first(end));
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, readRequest);
        // Bytes that arrived before the connection was made emit no further readyRead, so they are
        // read now.
        if (socket->bytesAvailable() > 0)
            readRequest();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const QByteArray& head)
{
    // "GET /a?b=1 HTTP/1.1" gives "/a"; a request line with no second word gives an empty path.
    const QByteArray path = beforeFirst(beforeFirst(head, "\r\n").split(' ').value(1), "?");
    CannedResponse response = CannedResponse::error(404);
    std::chrono::milliseconds latency{0};
    {
        const QMutexLocker locker(&m_mutex);
        m_heads.append(head);
        response = m_routes.value(path, response);
        latency = m_latency;
    }
    // The timer uses the socket as its context, so a delayed delivery is dropped if the socket is
    // deleted first.
    if (latency.count() > 0)
        QTimer::singleShot(latency, socket, [socket, response] { deliver(socket, response); });
    else
        deliver(socket, response);
}

void LoopbackHttpServer::deliver(QTcpSocket* socket, const CannedResponse& response)
{
    // Whole sends head and body after response.delay and closes. Stall never writes, keeping the
    // connection open until the client leaves. Endless and Trickle send the head at once, then the
    // body endlessly or one byte at a time.
    switch (response.delivery) {
    case CannedResponse::Delivery::Whole:
        QTimer::singleShot(response.delay, socket, [socket, response] {
            socket->write(headFor(response) + response.body);
            socket->disconnectFromHost();
        });
        break;
    case CannedResponse::Delivery::Stall:
        break;
    case CannedResponse::Delivery::Endless:
        socket->write(headFor(response));
        sendForever(socket, response.body);
        break;
    case CannedResponse::Delivery::Trickle:
        socket->write(headFor(response));
        trickle(socket, response.body);
        break;
    }
}
