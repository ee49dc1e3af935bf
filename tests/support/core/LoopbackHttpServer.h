#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QSslConfiguration>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <memory>
#include <utility>

class QTcpServer;
class QTcpSocket;

// One canned answer of the loopback server, including the misbehaving kinds a hostile or broken site
// gives.
struct CannedResponse
{
    enum class Delivery
    {
        Whole,   // the head and the whole body, after delay, then the connection is closed
        Stall,   // nothing at all; the connection stays open
        Endless, // the head without a length, then body repeated for as long as the client reads
        Trickle, // the head with the body's length, then one byte of the body every 50 ms
    };

    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Delivery delivery = Delivery::Whole;
    std::chrono::milliseconds delay{0};

    static CannedResponse content(const QByteArray& body, const QByteArray& contentType);
    static CannedResponse redirect(const QByteArray& location, int status = 302);
    static CannedResponse error(int status);
};

// A real HTTP/1.1 server on a loopback address, answering GET requests from a table of paths with canned
// responses (404 for any other path). It runs in its own thread, so it answers while the test thread is
// blocked, in a local event loop or in waiting for a child process.
class LoopbackHttpServer
{
public:
    // Plain HTTP, or HTTPS with tls (its local certificate and private key) when tls is not null.
    explicit LoopbackHttpServer(const QSslConfiguration& tls = QSslConfiguration());
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Answers requests for path (without query) with response, from now on.
    void serve(const QByteArray& path, const CannedResponse& response);
    // Holds back every answer, the 404s of unknown paths included, by latency before its own delay: a
    // site across a network instead of on this machine.
    void setLatency(std::chrono::milliseconds latency);

    // Listens on 127.0.0.1 at a port the system chooses.
    bool listen();
    // Listens on port 80, the port an address without one means, of a loopback address 127.a.b.c picked
    // at random so that tests running side by side do not meet. Needs the right to bind port 80.
    bool listenOnWebPort();

    QHostAddress address() const { return m_address; }
    quint16 port() const { return m_port; }
    // http://address[:port] (https for HTTPS) followed by pathAndQuery.
    QUrl url(const QString& pathAndQuery) const;

    // The request lines received so far ("GET /favicon.ico HTTP/1.1"), in order.
    QList<QByteArray> requestLines() const;
    // The head (request line and headers) of every request received so far.
    QList<QByteArray> requestHeads() const;

private:
    bool listenOn(const QHostAddress& address, quint16 port);
    void acceptConnections();
    void answer(QTcpSocket* socket, const QByteArray& head);
    static void deliver(QTcpSocket* socket, const CannedResponse& response);

    mutable QMutex m_mutex;
    QHash<QByteArray, CannedResponse> m_routes;
    QList<QByteArray> m_heads;

    QThread m_thread;
    QTcpServer* m_server = nullptr; // lives in m_thread, deleted there
    QHostAddress m_address;
    quint16 m_port = 0;
    bool m_tls = false;
    std::chrono::milliseconds m_latency{0};
};
