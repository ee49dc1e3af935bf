/*
 * Tests CompositorCheck::compositingManagerRuns on three kinds of X display: the one the test
 * command gives, a private X server where xcompmgr is started and stopped, and connections that
 * are null or failed. The private-server test opens its own xcb connection, which a unique_ptr
 * disconnects. It asks about screen 0 before, during and after the compositor runs, polling with
 * QTRY_VERIFY because the compositor takes over its screen some time after it starts.
 */
#include "PrivateXServer.h"
#include "desktop/CompositorCheck.h"

#include <QStandardPaths>
#include <QtTest>
#include <memory>
#include <xcb/xcb.h>

namespace {

// A connection to display once it answers; null when it never does.
xcb_connection_t* connectTo(const QString& display)
{
    // xcb_connect returns a connection object even when it fails, so the error must be checked and
    // a failed object still disconnected to free it.
    xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection) == 0)
        return connection;
    xcb_disconnect(connection);
    return nullptr;
}

} // namespace

class TestCompositorCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTestDisplayHasOne();
    void followsTheCompositingManager();
    void brokenConnections();
};

void TestCompositorCheck::theTestDisplayHasOne()
{
    // The test command's X server runs xcompmgr, which may still be starting.
    QTRY_VERIFY(CompositorCheck::compositingManagerRuns());
}

void TestCompositorCheck::followsTheCompositingManager()
{
    if (!PrivateXServer::isAvailable() ||
        QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
        QSKIP("needs Xvfb and xcompmgr");
    PrivateXServer server;
    QVERIFY2(server.waitUntilReady(), qPrintable(server.display()));
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owned(connectTo(server.display()),
                                                                             &xcb_disconnect);
    xcb_connection_t* connection = owned.get();
    QVERIFY(connection != nullptr);
    // On a fresh server nothing has claimed compositing on screen 0 yet.
    QVERIFY(!CompositorCheck::compositingManagerRuns(connection, 0));

    const pid_t compositor = server.startClient(QStringLiteral("xcompmgr"));
    QVERIFY(compositor > 0);
    QTRY_VERIFY(CompositorCheck::compositingManagerRuns(connection, 0));
    // Another screen's selection says nothing about this one.
    QVERIFY(!CompositorCheck::compositingManagerRuns(connection, 1));

    QVERIFY(server.stopClient(compositor));
    // Once the compositor is stopped the answer must turn false again, so the check has to ask the
    // server each time.
    QTRY_VERIFY(!CompositorCheck::compositingManagerRuns(connection, 0));
}

void TestCompositorCheck::brokenConnections()
{
    QVERIFY(!CompositorCheck::compositingManagerRuns(nullptr, 0));
    // Display :9999 is expected not to exist, which gives a non-null connection in an error state,
    // a different path from the null one above.
    xcb_connection_t* nowhere = xcb_connect(":9999", nullptr);
    QVERIFY(xcb_connection_has_error(nowhere) != 0);
    QVERIFY(!CompositorCheck::compositingManagerRuns(nowhere, 0));
    xcb_disconnect(nowhere);
}

QTEST_MAIN(TestCompositorCheck)
#include "tst_CompositorCheck_x11.moc"
