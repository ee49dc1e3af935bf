#pragma once

#include "web/IconTransport.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// One download under way by the transport rules (redirects followed by hand, the body bounded, the
// deadline kept), which goes on while the caller starts others. It finishes by itself: with the body,
// with a failure, or timed out at its deadline. Destroying it before then drops the request; it is
// not to be destroyed from a slot of its own finished signal.
class IconDownload : public QObject
{
    Q_OBJECT

public:
    IconDownload(QNetworkAccessManager& network, const IconTransport::Limits& limits, const QUrl& url,
                 const QDeadlineTimer& deadline, bool firstPartOnly);
    ~IconDownload() override;

    bool isFinished() const { return m_finished; }
    // The answer, once finished.
    const IconTransport::Download& result() const { return m_result; }

    // Waits in a local event loop that leaves user input queued until one of downloads has finished (at
    // once when one has). A wait the application's end cuts short fails those still going.
    static void waitForAny(const QList<IconDownload*>& downloads);

Q_SIGNALS:
    void finished();

private:
    void request(const QUrl& url);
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
    QTimer m_timer;
    std::unique_ptr<QNetworkReply> m_reply;
    int m_redirects = 0;
    QUrl m_redirect;
    bool m_cut = false;
    bool m_finished = false;
    IconTransport::Download m_result;
};
