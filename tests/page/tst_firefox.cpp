// The saved page's keyboard in the second engine users open it with: a page folder made by rizava-tool,
// shown by real headless Firefox from disk and from a loopback web server, driven over WebDriver BiDi.

#include "SavedPages.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>
#include <optional>

namespace {

// Every browser wait and every WebDriver reply wait in this file is bounded by this value; 30000
// ms shows as 30 s in the timeout message.
constexpr int timeoutMs = 30000;

// Headless Firefox with a fresh profile and one session, spoken to over WebDriver BiDi. Every wait ends
// after timeoutMs with a message in error().
class Firefox
{
public:
    // The socket is dropped first so no replies arrive while the browser stops. Firefox gets 10 s
    // to exit after terminate before it is killed, and the final wait ensures the process has
    // ended before QProcess is destroyed.
    ~Firefox()
    {
        m_socket.abort();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Steps run in order: find the binary, launch it, wait for its port file, open the socket,
    // create a session, and find the tab. Any failure returns false with a message in error().
    bool start()
    {
        // firefox-esr is preferred; plain firefox is the fallback.
        QString program = QStandardPaths::findExecutable(QStringLiteral("firefox-esr"));
        if (program.isEmpty())
            program = QStandardPaths::findExecutable(QStringLiteral("firefox"));
        if (program.isEmpty())
            return fail(QStringLiteral("firefox is not installed (scripts/deps test installs it)"));
        if (!m_profile.isValid())
            return fail(QStringLiteral("no temporary folder for the browser profile"));
        // Port 0 lets Firefox choose a free port, and --profile points it at the temporary folder,
        // which is where the wait below reads the port.
        m_process.start(program,
                        {QStringLiteral("--headless"), QStringLiteral("--no-remote"),
                         QStringLiteral("--profile"), m_profile.path(),
                         QStringLiteral("--remote-debugging-port=0"), QStringLiteral("about:blank")});
        // Firefox names the port it chose in its profile once it listens.
        int port = 0;
        // The wait also ends if the process exits, so a browser that fails to start is reported at
        // once instead of after timeoutMs. A file that is unreadable or half written gives port 0,
        // and polling continues.
        const bool listening = QTest::qWaitFor(
            [&] {
                QFile file(m_profile.filePath(QStringLiteral("WebDriverBiDiServer.json")));
                if (file.open(QIODevice::ReadOnly))
                    port = QJsonDocument::fromJson(file.readAll())
                               .object()
                               .value(QStringLiteral("ws_port"))
                               .toInt();
                return port > 0 || m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        if (!listening || port <= 0)
            return fail(QStringLiteral("firefox did not open its WebDriver BiDi port"));
        // The handler is connected before the socket opens so no reply is missed. Messages without
        // an id, such as events, are dropped, and replies are stored by id until call() takes
        // them.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket, [this](const QString& text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.contains(QStringLiteral("id")))
                m_replies.insert(message.value(QStringLiteral("id")).toInt(), message);
        });
        m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/session").arg(port)));
        if (!QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs))
            return fail(QStringLiteral("no WebSocket to firefox: ") + m_socket.errorString());
        // A session must exist before any of the browsingContext, script or input commands below
        // are accepted.
        if (!call(QStringLiteral("session.new"), {{QStringLiteral("capabilities"), QJsonObject()}}))
            return false;
        const auto tree = call(QStringLiteral("browsingContext.getTree"));
        if (!tree)
            return false;
        // The first context is the about:blank tab from launch. Any missing part of the reply
        // yields an empty string, which the next line reports.
        m_context = tree->value(QStringLiteral("contexts"))
                        .toArray()
                        .at(0)
                        .toObject()
                        .value(QStringLiteral("context"))
                        .toString();
        // The || returns true when a context was found; otherwise fail() records the message and
        // returns false.
        return !m_context.isEmpty() || fail(QStringLiteral("firefox shows no page"));
    }

    bool navigate(const QString& url)
    {
        // With wait "complete" the reply comes only once the page has loaded, so the keys pressed
        // next reach the loaded page.
        return call(QStringLiteral("browsingContext.navigate"),
                    {{QStringLiteral("context"), m_context},
                     {QStringLiteral("url"), url},
                     {QStringLiteral("wait"), QStringLiteral("complete")}})
            .has_value();
    }

    // The value of a script expression that gives a string (promises awaited); nothing when it throws.
    std::optional<QString> evaluate(const QString& expression)
    {
        const auto result =
            call(QStringLiteral("script.evaluate"),
                 {{QStringLiteral("expression"), expression},
                  {QStringLiteral("target"), QJsonObject{{QStringLiteral("context"), m_context}}},
                  {QStringLiteral("awaitPromise"), true}});
        if (!result)
            return std::nullopt;
        // A thrown exception still comes back as a successful command whose result type is not
        // "success", so call() passes it on and this check catches it, putting the whole result
        // into the message.
        if (result->value(QStringLiteral("type")).toString() != QLatin1String("success")) {
            fail(QStringLiteral("script failed: ") + QString::fromUtf8(QJsonDocument(*result).toJson()));
            return std::nullopt;
        }
        // A value that is not a string gives an empty QString here.
        return result->value(QStringLiteral("result")).toObject().value(QStringLiteral("value")).toString();
    }

    // Keys as a keyboard sends them, one after the other: a character, or a name from the table below.
    bool press(const QStringList& keys)
    {
        // WebDriver's code points for the keys that type no character.
        static const QHash<QString, QString> named{{QStringLiteral("Enter"), QStringLiteral("\uE007")},
                                                   {QStringLiteral("Escape"), QStringLiteral("\uE00C")},
                                                   {QStringLiteral("End"), QStringLiteral("\uE010")},
                                                   {QStringLiteral("Home"), QStringLiteral("\uE011")},
                                                   {QStringLiteral("ArrowLeft"), QStringLiteral("\uE012")},
                                                   {QStringLiteral("ArrowUp"), QStringLiteral("\uE013")},
                                                   {QStringLiteral("ArrowRight"), QStringLiteral("\uE014")},
                                                   {QStringLiteral("ArrowDown"), QStringLiteral("\uE015")}};
        QJsonArray actions;
        for (const QString& key : keys) {
            // Names missing from the table are sent as they are, so each entry in keys must be a
            // single character or a name from the table.
            const QString value = named.value(key, key);
            // Each key is a down followed by an up; for example, "ab" becomes down a, up a, down
            // b, up b.
            actions.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("keyDown")},
                                       {QStringLiteral("value"), value}});
            actions.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("keyUp")},
                                       {QStringLiteral("value"), value}});
        }
        const QJsonObject keyboard{{QStringLiteral("type"), QStringLiteral("key")},
                                   {QStringLiteral("id"), QStringLiteral("keyboard")},
                                   {QStringLiteral("actions"), actions}};
        // All keys go in one command as a single keyboard source, so they are performed in order.
        return call(QStringLiteral("input.performActions"),
                    {{QStringLiteral("context"), m_context},
                     {QStringLiteral("actions"), QJsonArray{keyboard}}})
            .has_value();
    }

    QString error() const { return m_error; }

private:
    // Sends one command and returns its "result" object, or nothing after a timeout or an error
    // reply.
    std::optional<QJsonObject> call(const QString& method, const QJsonObject& params = {})
    {
        // Ids rise from 1, so each reply can be matched to its own command.
        const int id = ++m_lastId;
        m_socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                        {QStringLiteral("method"), method},
                                                        {QStringLiteral("params"), params}})
                                  .toJson(QJsonDocument::Compact)));
        // qWaitFor runs the event loop, which lets the socket's handler fill m_replies while this
        // waits.
        if (!QTest::qWaitFor([&] { return m_replies.contains(id); }, timeoutMs)) {
            fail(QStringLiteral("no answer to %1 within %2 s").arg(method).arg(timeoutMs / 1000));
            return std::nullopt;
        }
        // take() removes the reply, so m_replies holds only replies that have not yet been
        // claimed.
        const QJsonObject reply = m_replies.take(id);
        if (reply.value(QStringLiteral("type")).toString() == QLatin1String("error")) {
            fail(method + QStringLiteral(" failed: ") + reply.value(QStringLiteral("message")).toString());
            return std::nullopt;
        }
        return reply.value(QStringLiteral("result")).toObject();
    }

    // Returning false lets callers write return fail(...) in one line.
    bool fail(const QString& message)
    {
        m_error = message;
        return false;
    }

    // Declared first, so it is destroyed last, after the destructor has stopped the browser that
    // uses this folder.
    QTemporaryDir m_profile;
    QProcess m_process;
    QWebSocket m_socket;
    int m_lastId = 0;
    QHash<int, QJsonObject> m_replies;
    // The tab that every navigate, evaluate and press command targets, set once by start().
    QString m_context;
    QString m_error;
};

// Every character of text as a key of its own.
QStringList characters(const QString& text)
{
    QStringList keys;
    // Iteration is by UTF-16 unit, so a character outside the Basic Multilingual Plane would be
    // sent as two halves; the typed text in this file is all inside it.
    for (const QChar character : text)
        keys.append(character);
    return keys;
}

// Where the focus is (the filter, or the name of a link), the filter's text, and the names of the links
// shown, as JSON text.
const QString stateScript = QStringLiteral(R"JS(JSON.stringify((() => {
    const element = document.activeElement;
    const focus = element.id === "filter" ? "filter" : element.querySelector(".name")?.textContent ?? null;
    const shown = [...document.querySelectorAll("main li")].filter((item) => item.checkVisibility());
    return [focus, document.getElementById("filter").value,
            shown.map((item) => item.querySelector(".name").textContent).join(", ")];
})()))JS");

// The folder is built once in initTestCase and opened by every test, both from disk and over HTTP.
const QString folderName = QStringLiteral("Start page.rizava");

} // namespace

// All tests share one browser and one page folder, set up once. Each test navigates again, so the
// filter starts empty.
class TestFirefox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void typingOnThePageFinds_data();
    void typingOnThePageFinds();
    void arrowsWalkTheMatchesAndEnterOpens();

private:
    SavedPages m_pages;
    // Declared after m_pages, so it is destroyed first: the browser stops before the server and
    // the folder go away.
    Firefox m_firefox;
};

// The server starts first because the landing link's URL contains its port. landing.html is
// written before serveAll so it is served too, and the browser is started last.
void TestFirefox::initTestCase()
{
    QVERIFY2(m_pages.start(), qPrintable(m_pages.error()));
    QVERIFY2(m_pages.writeFile(QStringLiteral("landing.html"),
                               "<!DOCTYPE html><title>Landing</title><p>You followed a link.</p>\n"),
             qPrintable(m_pages.error()));
    const QString icon = QStringLiteral(RIZAVA_TEST_DATA "/page/sun.png");
    // The landing link points at the loopback server so the final Enter can be checked by
    // location. Two links have no icon, so pages with missing icons are covered too.
    const QList<SavedPages::Orbel> orbels{
        {QStringLiteral("News"),
         {{QStringLiteral("Example News"), QStringLiteral("https://news.example/"), icon,
           QStringLiteral("icon_1.png")},
          {QStringLiteral("Weather"), QStringLiteral("https://forecast.example/today"), icon,
           QStringLiteral("icon_2.png")},
          {QStringLiteral("Landing page"),
           m_pages.server().url(QStringLiteral("/landing.html")).toString(QUrl::FullyEncoded), QString(),
           QString()}}},
        {QStringLiteral("Mail"),
         {{QStringLiteral("Write to me"), QStringLiteral("mailto:me@example.org"), icon,
           QStringLiteral("icon_3.png")},
          {QStringLiteral("Émigré café"), QStringLiteral("https://cafe.example/"), QString(), QString()}}}};
    QVERIFY2(m_pages.build(folderName, QStringLiteral("Firefox page"), orbels), qPrintable(m_pages.error()));
    m_pages.serveAll();
    QVERIFY2(m_firefox.start(), qPrintable(m_firefox.error()));
}

void TestFirefox::typingOnThePageFinds_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // The expected matches are Example News, Weather and Write to me. A lower-case "w" finds the
    // capital W in Weather and Write, while Émigré café and Landing page are left out.
    QTest::newRow("a letter, from disk") << QStringLiteral("file") << QStringLiteral("w")
                                         << QStringLiteral("Example News, Weather, Write to me");
    // "forecast" appears only in Weather's host, so this row expects the filter to look at URLs as
    // well as names.
    QTest::newRow("host, served") << QStringLiteral("http") << QStringLiteral("forecast")
                                  << QStringLiteral("Weather");
    QTest::newRow("words in any order")
        << QStringLiteral("file") << QStringLiteral("news example") << QStringLiteral("Example News");
    // An upper-case É must match the lower-case é in the title.
    QTest::newRow("non-ASCII, any case")
        << QStringLiteral("http") << QStringLiteral("ÉMIGRÉ") << QStringLiteral("Émigré café");
}

void TestFirefox::typingOnThePageFinds()
{
    QFETCH(QString, mode);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QVERIFY2(m_firefox.navigate(m_pages.pageUrl(mode, folderName)), qPrintable(m_firefox.error()));
    QVERIFY2(m_firefox.press(characters(typed)), qPrintable(m_firefox.error()));
    const auto state = m_firefox.evaluate(stateScript);
    QVERIFY2(state, qPrintable(m_firefox.error()));
    // The expected text is the compact JSON array that stateScript returns: focus on the filter,
    // the typed text, and the shown names joined by ", ".
    QCOMPARE(*state, QString::fromUtf8(QJsonDocument(QJsonArray{QStringLiteral("filter"), typed, shown})
                                           .toJson(QJsonDocument::Compact)));
}

void TestFirefox::arrowsWalkTheMatchesAndEnterOpens()
{
    QVERIFY2(m_firefox.navigate(m_pages.pageUrl(QStringLiteral("http"), folderName)),
             qPrintable(m_firefox.error()));
    // All five links in page order. An "e" keeps every one of them, since each name contains an e.
    const QString all = QStringLiteral("Example News, Weather, Landing page, Write to me, Émigré café");
    // "ex" is in the hosts of all but the landing page, which lies on 127.0.0.1.
    const QString matches = QStringLiteral("Example News, Weather, Write to me, Émigré café");
    // Each step: keys, then the focus, the filter's text and the links shown.
    const QList<std::pair<QStringList, QJsonArray>> steps{
        {characters(QStringLiteral("e")), {QStringLiteral("filter"), QStringLiteral("e"), all}},
        {characters(QStringLiteral("x")), {QStringLiteral("filter"), QStringLiteral("ex"), matches}},
        {{QStringLiteral("ArrowDown")}, {QStringLiteral("Example News"), QStringLiteral("ex"), matches}},
        {{QStringLiteral("ArrowRight")}, {QStringLiteral("Weather"), QStringLiteral("ex"), matches}},
        {{QStringLiteral("End")}, {QStringLiteral("Émigré café"), QStringLiteral("ex"), matches}},
        {{QStringLiteral("Escape")}, {QStringLiteral("filter"), QString(), all}},
        {characters(QStringLiteral("landing")),
         {QStringLiteral("filter"), QStringLiteral("landing"), QStringLiteral("Landing page")}},
    };
    // The state is checked after every step, so the first step that goes wrong fails with its own
    // expected state. ArrowDown moves focus to the first match, ArrowRight to the next, End to the
    // last, and Escape clears the filter and returns focus to it.
    for (const auto& [keys, expected] : steps) {
        QVERIFY2(m_firefox.press(keys), qPrintable(m_firefox.error()));
        const auto state = m_firefox.evaluate(stateScript);
        QVERIFY2(state, qPrintable(m_firefox.error()));
        QCOMPARE(*state, QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Compact)));
    }
    // At this point the filter holds "landing" and only Landing page is shown, so Enter must open
    // that link.
    QVERIFY2(m_firefox.press({QStringLiteral("Enter")}), qPrintable(m_firefox.error()));
    const QString landing =
        m_pages.server().url(QStringLiteral("/landing.html")).toString(QUrl::FullyEncoded);
    std::optional<QString> location;
    // Navigation after Enter finishes on its own schedule, so location.href is polled until it
    // equals the served URL. On timeout the message shows the last location seen, or the browser's
    // error if evaluation failed.
    QVERIFY2(QTest::qWaitFor(
                 [&] { return (location = m_firefox.evaluate(QStringLiteral("location.href"))) == landing; },
                 timeoutMs),
             qPrintable(location.value_or(m_firefox.error())));
}

QTEST_GUILESS_MAIN(TestFirefox)
#include "tst_firefox.moc"
