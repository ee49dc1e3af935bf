#pragma once

#include "web/IconTransport.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

class QHostInfo;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// One download under way by the transport rules (redirects followed by hand, the body bounded, the
// deadline kept, every server's address checked against the reach before connecting to it), which goes on
// while the caller starts others. It finishes by itself: with the body, with a failure, or timed out at its
// deadline. Destroying it before then drops the request; it is not to be destroyed from a slot of its own
// finished signal.
class IconDownload : public QObject
{
    Q_OBJECT

public:
    IconDownload(QNetworkAccessManager& network, const IconTransport::Limits& limits, const QUrl& url,
                 const QDeadlineTimer& deadline, bool firstPartOnly,
                 IconTransport::Reach reach = IconTransport::Reach::AsAddress);
    ~IconDownload() override;

    bool isFinished() const { return m_finished; }
    // The answer, once finished.
    const IconTransport::Download& result() const { return m_result; }

    // Waits in a local event loop that leaves user input queued until one of downloads has finished (at
    // once when one has). A wait the application's end cuts short fails those still going.
    static void waitForAny(const QList<IconDownload*>& downloads);
    // The addresses host has (itself when it is one), waiting as waitForAny does; none when the lookup
    // fails or the deadline passes.
    static QList<QHostAddress> lookUp(const QString& host, const QDeadlineTimer& deadline);

Q_SIGNALS:
    void finished();

private:
    void request(const QUrl& url);
    void takeAddresses(const QHostInfo& info);
    void connectTo(const QHostAddress& address);
    bool refuses(const QList<QHostAddress>& addresses);
    void send(const QNetworkRequest& request);
    void checkLength();
    void take();
    void replyFinished();
    // After the answer to one request: done, failed, or on to the address it redirects to.
    void conclude();
    void fail(IconTransport::Outcome outcome);
    void finish();
    void dropReply();

    QNetworkAccessManager& m_network;
    const IconTransport::Limits m_limits;
    const QDeadlineTimer m_deadline;
    const bool m_firstPartOnly;
    IconTransport::Reach m_reach;
    int m_lookup = -1;
    QTimer m_timer;
    std::unique_ptr<QNetworkReply> m_reply;
    int m_redirects = 0;
    QUrl m_redirect;
    bool m_cut = false;
    bool m_finished = false;
    IconTransport::Download m_result;
};
