// The saved page as a user meets it: a page folder made by rizava-tool, shown by real headless Chromium,
// opened from disk and from a web server on loopback, driven over the DevTools protocol.

#include "SavedPages.h"
#include "TypedAddresses.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebSocket>
#include <QtTest>
#include <optional>

namespace {

// Every wait in this file uses this limit: starting Chromium, connecting to it, each command's
// answer and each awaited event. Messages show it in seconds as timeoutMs / 1000, so 30000 reads
// as "30 s".
constexpr int timeoutMs = 30000;

// A value as compact JSON text, for comparisons that print readably when they fail.
QString compact(const QJsonValue& value)
{
    // QJsonDocument holds only an array or an object, so the value is wrapped in a one-element
    // array, written compactly, and the leading "[" and trailing "]" are cut off. For example, the
    // string a becomes ["a"] and then "a" with its quotes kept. That quoted form is also a valid
    // JavaScript string literal, which is how click() puts a selector into a script.
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

// Headless Chromium with a fresh profile, spoken to over its DevTools WebSocket. Every wait ends after
// timeoutMs with a message in error().
class Browser
{
public:
    // Ends the Chromium process and socket together with the Browser. stop() checks the process
    // state first, so a later stop() after an explicit one only aborts the socket again.
    ~Browser() { stop(); }

    // Returns false with the reason in error() at the first step that fails. The steps are: find
    // the program, launch it on the temporary profile, read the DevTools port file, then open the
    // WebSocket.
    bool start()
    {
        // findExecutable searches PATH and returns an empty string when nothing is found.
        const QString program = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (program.isEmpty())
            return fail(QStringLiteral("chromium is not installed (scripts/deps test installs it)"));
        // The QTemporaryDir is made when the Browser is constructed and is invalid if it could not
        // be created. Each run gets a fresh, empty profile that is removed with the Browser.
        if (!m_profile.isValid())
            return fail(QStringLiteral("no temporary folder for the browser profile"));
        m_process.setProgram(program);
        // --remote-debugging-port=0 lets Chromium pick a free port and record it in
        // DevToolsActivePort inside the user data folder. The --disable flags keep the browser's
        // own background traffic out of the network events the tests inspect.
        m_process.setArguments(
            {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
             QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
             QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
             QStringLiteral("--disable-quic"), QStringLiteral("--remote-debugging-port=0"),
             QStringLiteral("--user-data-dir=") + m_profile.path(), QStringLiteral("about:blank")});
        m_process.start();
        // Chromium writes the port on the first line of this file and the browser's WebSocket path
        // on the second, so both lines are needed before connecting.
        const QString portFile = m_profile.filePath(QStringLiteral("DevToolsActivePort"));
        QStringList port;
        // The file can be absent or half written while Chromium starts, so it is reread on each
        // poll. The wait also ends as soon as the process stops, so a crashing browser fails at
        // once instead of after the full timeout.
        const bool ready = QTest::qWaitFor(
            [&] {
                QFile file(portFile);
                // A file that cannot be opened yet simply leaves port as it was, and polling goes
                // on.
                if (file.open(QIODevice::ReadOnly))
                    port = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                return port.size() >= 2 || m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        // Ready with fewer than two lines means the process exited first. The last 2000 bytes of
        // its standard error are attached to explain why.
        if (!ready || port.size() < 2)
            return fail(QStringLiteral("chromium did not open its DevTools port: ") +
                        QString::fromLocal8Bit(m_process.readAllStandardError().right(2000)));
        // Connected before open() so no message can arrive unseen. Using m_socket as the context
        // object ties the connection to the socket's lifetime.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket,
                         [this](const QString& message) { receive(message); });
        m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port.at(0), port.at(1))));
        // qWaitFor spins the event loop, which is what lets the socket finish connecting at all.
        if (!QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs))
            return fail(QStringLiteral("no WebSocket to chromium's DevTools: ") + m_socket.errorString());
        return true;
    }

    // abort() drops the socket without a closing handshake. The process is asked to terminate and
    // gets 10 s before kill(). The last waitForFinished reaps it either way.
    void stop()
    {
        m_socket.abort();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Sends one command (to a page when session is given) and waits for its answer.
    std::optional<QJsonObject> call(const QString& method, const QJsonObject& params = {},
                                    const QString& session = {})
    {
        // Ids start at 1 and only rise over the Browser's life, so each reply filed by receive()
        // matches exactly one command.
        const int id = ++m_lastId;
        QJsonObject message{{QStringLiteral("id"), id},
                            {QStringLiteral("method"), method},
                            {QStringLiteral("params"), params}};
        // With flatten attachment, a page's commands go over the browser socket tagged with its
        // sessionId. Without one, the command goes to the browser itself, as Target.createTarget
        // does in init().
        if (!session.isEmpty())
            message.insert(QStringLiteral("sessionId"), session);
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        // Replies reach m_replies only through receive(), which runs while qWaitFor spins the
        // event loop.
        if (!QTest::qWaitFor([&] { return m_replies.contains(id); }, timeoutMs))
            return failed(QStringLiteral("no answer to %1 within %2 s").arg(method).arg(timeoutMs / 1000));
        // take() removes the reply, so m_replies keeps only answers nobody has claimed yet.
        const QJsonObject reply = m_replies.take(id);
        // A protocol-level error turns into nullopt, with the method name and the error object in
        // error().
        if (reply.contains(QStringLiteral("error")))
            return failed(method + QStringLiteral(" failed: ") +
                          compact(reply.value(QStringLiteral("error"))));
        // A reply without a "result" member yields an empty object here.
        return reply.value(QStringLiteral("result")).toObject();
    }

    // Takes the first event of that name for the session out of the queue, waiting for it if need be.
    std::optional<QJsonObject> waitForEvent(const QString& method, const QString& session)
    {
        // The index is assigned inside the predicate, so the position used is the one found when
        // the wait succeeded.
        qsizetype index = -1;
        if (!QTest::qWaitFor([&] { return (index = find(method, session)) >= 0; }, timeoutMs))
            return failed(QStringLiteral("no %1 within %2 s").arg(method).arg(timeoutMs / 1000));
        // takeAt removes the event, so a later wait for the same method needs a newer event. Only
        // its params are returned.
        return m_events.takeAt(index).value(QStringLiteral("params")).toObject();
    }

    // Every event of that name for the session received so far, taken out of the queue.
    QList<QJsonObject> takeEvents(const QString& method, const QString& session)
    {
        // find() starts from the front each time, so events come out in the order they arrived. An
        // empty list means none were queued.
        QList<QJsonObject> taken;
        for (qsizetype index; (index = find(method, session)) >= 0;)
            taken.append(m_events.takeAt(index).value(QStringLiteral("params")).toObject());
        return taken;
    }

    // Holds the last failure and is never cleared on success, so it is meaningful only right after
    // a call returned false or nullopt.
    QString error() const { return m_error; }

private:
    // Messages with an id are answers to call(). Everything else is an event and is queued. Text
    // that does not parse gives an empty object, which lands among the events.
    void receive(const QString& text)
    {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.contains(QStringLiteral("id")))
            m_replies.insert(message.value(QStringLiteral("id")).toInt(), message);
        else
            m_events.append(message);
    }

    // Returns the first queued event whose method and sessionId both match. Browser-level events
    // carry no sessionId, which toString() turns into an empty string, so they match only an empty
    // session.
    qsizetype find(const QString& method, const QString& session) const
    {
        for (qsizetype index = 0; index < m_events.size(); ++index) {
            const QJsonObject& event = m_events.at(index);
            if (event.value(QStringLiteral("method")).toString() == method &&
                event.value(QStringLiteral("sessionId")).toString() == session)
                return index;
        }
        return -1;
    }

    // Records the message and returns false, so bool functions can write "return fail(...)".
    bool fail(const QString& message)
    {
        m_error = message;
        return false;
    }

    // std::nullopt_t converts to any std::optional, so call() and waitForEvent() share this one
    // helper.
    std::nullopt_t failed(const QString& message)
    {
        m_error = message;
        return std::nullopt;
    }

    // Temporary profile handed to Chromium in --user-data-dir. It also holds the
    // DevToolsActivePort file read by start().
    QTemporaryDir m_profile;
    QProcess m_process;
    QWebSocket m_socket;
    int m_lastId = 0;
    // Answers waiting to be claimed by call(), keyed by command id.
    QHash<int, QJsonObject> m_replies;
    // Events in arrival order for all sessions. They stay queued until waitForEvent() or
    // takeEvents() removes them.
    QList<QJsonObject> m_events;
    QString m_error;
};

// One browser tab: navigation, scripts, keys, clicks and screenshots.
class Tab
{
public:
    // Keeps a reference to the Browser, so a Tab must not outlive it. The session comes from
    // Target.attachToTarget with flatten set, as in init().
    Tab(Browser& browser, QString session) : m_browser(browser), m_session(std::move(session)) {}

    // Every command through a Tab carries its session, so it acts on this page only.
    std::optional<QJsonObject> call(const QString& method, const QJsonObject& params = {})
    {
        return m_browser.call(method, params, m_session);
    }

    // Load events queued from earlier pages are dropped first, so the wait below ends on this
    // navigation's load and not on a stale one.
    bool navigate(const QString& url)
    {
        m_browser.takeEvents(QStringLiteral("Page.loadEventFired"), m_session);
        const auto result = call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}});
        if (!result)
            return false;
        // Page.navigate answers normally but with errorText when the address could not be loaded.
        // That is reported as a failure naming the URL.
        if (result->contains(QStringLiteral("errorText")))
            return fail(url + QStringLiteral(": ") + result->value(QStringLiteral("errorText")).toString());
        return m_browser.waitForEvent(QStringLiteral("Page.loadEventFired"), m_session).has_value();
    }

    // The value of a script expression (promises awaited); nothing when the script throws.
    std::optional<QJsonValue> evaluate(const QString& expression)
    {
        // returnByValue makes Chromium send the JSON value itself rather than a handle to a remote
        // object. awaitPromise lets scripts return a promise that polls, as the long-page test
        // does.
        const auto result =
            call(QStringLiteral("Runtime.evaluate"), {{QStringLiteral("expression"), expression},
                                                      {QStringLiteral("returnByValue"), true},
                                                      {QStringLiteral("awaitPromise"), true}});
        if (!result)
            return std::nullopt;
        // exceptionDetails is present when the expression throws or its promise rejects. The
        // details go into error() in compact form.
        if (result->contains(QStringLiteral("exceptionDetails"))) {
            fail(QStringLiteral("script failed: ") +
                 compact(result->value(QStringLiteral("exceptionDetails"))));
            return std::nullopt;
        }
        // A script whose value is undefined gives an undefined QJsonValue here rather than
        // nullopt.
        return result->value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
    }

    // One key as the keyboard sends it: down, then up.
    bool press(const QString& key)
    {
        // Named keys map to the DOM code and the Windows virtual key code Chromium expects. "/" is
        // listed so it gets the "Slash" code rather than the empty code other punctuation gets.
        static const QHash<QString, std::pair<QString, int>> keys{
            {QStringLiteral("Enter"), {QStringLiteral("Enter"), 13}},
            {QStringLiteral("Escape"), {QStringLiteral("Escape"), 27}},
            {QStringLiteral("Tab"), {QStringLiteral("Tab"), 9}},
            {QStringLiteral("End"), {QStringLiteral("End"), 35}},
            {QStringLiteral("Home"), {QStringLiteral("Home"), 36}},
            {QStringLiteral("ArrowLeft"), {QStringLiteral("ArrowLeft"), 37}},
            {QStringLiteral("ArrowUp"), {QStringLiteral("ArrowUp"), 38}},
            {QStringLiteral("ArrowRight"), {QStringLiteral("ArrowRight"), 39}},
            {QStringLiteral("ArrowDown"), {QStringLiteral("ArrowDown"), 40}},
            {QStringLiteral("/"), {QStringLiteral("Slash"), 191}}};
        // Any other single character comes as the key that types it: letters and digits with their own
        // key codes, the rest as the browser receives characters from a keyboard layout it does not know.
        const QChar upper = key.size() == 1 ? key.at(0).toUpper() : QChar();
        // For example, "e" becomes "KeyE" with virtual key 69, the code of "E", and "5" becomes
        // "Digit5" with 53. Non-ASCII letters such as "É" fail the "< 0x80" test and get an empty
        // code and 0.
        const std::pair<QString, int> typed =
            upper.isLetter() && upper.unicode() < 0x80
                ? std::pair{QStringLiteral("Key") + upper, int(upper.unicode())}
            : upper.isDigit() ? std::pair{QStringLiteral("Digit") + upper, int(upper.unicode())}
                              : std::pair{QString(), 0};
        // Multi-character names must be in the table. Any single character passes, with the code
        // worked out above.
        if (!keys.contains(key) && key.size() != 1)
            return fail(QStringLiteral("no key code for ") + key);
        // The table takes precedence, so "/" uses "Slash" even though it is one character.
        const auto [code, virtualKey] = keys.value(key, typed);
        QJsonObject event{{QStringLiteral("key"), key},
                          {QStringLiteral("code"), code},
                          {QStringLiteral("windowsVirtualKeyCode"), virtualKey}};
        // A key that produces text is sent as keyDown with its text, so the page receives the
        // typed character. Enter produces a carriage return. Keys that type nothing go as
        // rawKeyDown with no text.
        const QString text = key == QLatin1String("Enter") ? QStringLiteral("\r")
                             : key.size() == 1             ? key
                                                           : QString();
        event.insert(QStringLiteral("type"),
                     text.isEmpty() ? QStringLiteral("rawKeyDown") : QStringLiteral("keyDown"));
        if (!text.isEmpty())
            event.insert(QStringLiteral("text"), text);
        if (!call(QStringLiteral("Input.dispatchKeyEvent"), event))
            return false;
        // The key-up event repeats the same key fields without text, as a real release does.
        event.insert(QStringLiteral("type"), QStringLiteral("keyUp"));
        event.remove(QStringLiteral("text"));
        return call(QStringLiteral("Input.dispatchKeyEvent"), event).has_value();
    }

    // Each character of text as a key of its own, the way a person types it.
    bool pressEach(const QString& text)
    {
        // A surrogate pair is taken as one two-unit string, so an emoji stays one key instead of
        // two halves.
        for (qsizetype index = 0; index < text.size(); ++index) {
            const qsizetype length = text.at(index).isHighSurrogate() ? 2 : 1;
            if (!press(text.mid(index, length)))
                return false;
            // Together with the loop's own increment, this steps past both units of a pair.
            index += length - 1;
        }
        return true;
    }

    // Inserts the whole text into the focused element at once, with no key events. Unlike
    // pressEach(), it does not trigger the page's keyboard handling.
    bool type(const QString& text)
    {
        return call(QStringLiteral("Input.insertText"), {{QStringLiteral("text"), text}}).has_value();
    }

    // A left click at the centre of the element the selector finds, as a mouse makes it.
    bool click(const QString& selector)
    {
        // The element is scrolled to the middle of the viewport first, so the returned centre lies
        // on screen in the viewport coordinates dispatchMouseEvent uses. If the selector finds
        // nothing, the script throws and this returns nullopt with the message.
        const auto centre = evaluate(
            QStringLiteral(
                "(() => { const e = document.querySelector(%1); e.scrollIntoView({block: 'center'});"
                " const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                .arg(compact(selector)));
        if (!centre)
            return false;
        // A press and a release at the same point, each with clickCount 1, make a single left
        // click.
        for (const auto* type : {"mousePressed", "mouseReleased"}) {
            if (!call(QStringLiteral("Input.dispatchMouseEvent"),
                      {{QStringLiteral("type"), QLatin1String(type)},
                       {QStringLiteral("x"), centre->toArray().at(0)},
                       {QStringLiteral("y"), centre->toArray().at(1)},
                       {QStringLiteral("button"), QStringLiteral("left")},
                       {QStringLiteral("clickCount"), 1}}))
                return false;
        }
        return true;
    }

    // Saves a PNG of the visible page under the build folder, to look at when a test fails.
    bool screenshot(const QString& name)
    {
        // The answer's "data" member holds the PNG as base64.
        const auto shot = call(QStringLiteral("Page.captureScreenshot"));
        if (!shot)
            return false;
        // Pictures go to page-artifacts beside the test executable, and the folder is created when
        // missing. Writing zero bytes also counts as a failure.
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/page-artifacts");
        QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray::fromBase64(shot->value(QStringLiteral("data")).toString().toLatin1())) <=
                0)
            return fail(QStringLiteral("cannot write ") + file.fileName());
        return true;
    }

    // Same as Browser::takeEvents, limited to this tab's session.
    QList<QJsonObject> takeEvents(const QString& method) { return m_browser.takeEvents(method, m_session); }
    std::optional<QJsonObject> waitForEvent(const QString& method)
    {
        return m_browser.waitForEvent(method, m_session);
    }

    // Prefers the Tab's own message, such as a failed navigation or script, over the browser's
    // transport errors.
    QString error() const { return m_error.isEmpty() ? m_browser.error() : m_error; }

private:
    bool fail(const QString& message)
    {
        m_error = message;
        return false;
    }

    Browser& m_browser;
    QString m_session;
    QString m_error;
};

using LinkFixture = SavedPages::Link;
using OrbelFixture = SavedPages::Orbel;

// What the page shows, read the way a user sees it: only what is visible, link names, where each link
// leads (null when it cannot be opened) and each icon's source, alternative text and whether it loaded.
const QString pageStateScript = QStringLiteral(R"JS((() => {
    const visible = (element) => element && element.checkVisibility();
    const status = document.getElementById("status");
    return {
        title: document.title,
        heading: document.querySelector("h1").textContent,
        filter: visible(document.getElementById("filter")),
        message: visible(status) && !status.classList.contains("quiet") ? status.textContent : null,
        orbels: [...document.querySelectorAll("main section")].filter(visible).map((section) => ({
            title: section.querySelector("h2").textContent,
            links: [...section.querySelectorAll("li")].filter(visible).map((item) => {
                const link = item.querySelector("a");
                const image = item.querySelector("img");
                return {
                    title: item.querySelector(".name").textContent,
                    href: link ? link.href : null,
                    icon: image ? [image.getAttribute("src"), image.alt, image.complete && image.naturalWidth > 0]
                                : null,
                };
            }),
        })),
    };
})())JS");

} // namespace

// One Chromium and one set of built page folders serve the whole test case. init() and cleanup()
// give each test function a fresh tab.
class TestPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void showsSavedPage_data();
    void showsSavedPage();
    void hostileProfileRunsNoScript_data();
    void hostileProfileRunsNoScript();
    void filterNarrowsLinks_data();
    void filterNarrowsLinks();
    void opensLink_data();
    void opensLink();
    void opensTypedAddress_data();
    void opensTypedAddress();
    void keyboardMovesFocusVisibly();
    void typingFindsAndArrowsWalkTheMatches();
    void longPageBuildsInBatchesAndLoadsIconsNearTheScreen();
    void appearance_data();
    void appearance();
    void missingDataFileAsksToSaveAgain_data();
    void missingDataFileAsksToSaveAgain();

private:
    // mode is "file" or "http", choosing between opening the folder from disk and fetching it from
    // the test server.
    QString pageUrl(const QString& mode, const QString& folderName) const
    {
        return m_pages.pageUrl(mode, folderName);
    }
    // Builds the state pageStateScript should report for the main page.
    QJsonObject expectedState() const;
    // Drains this tab's Network.requestWillBeSent events, so each call returns only requests made
    // since the previous one.
    QStringList requestedUrls();

    // Builds the page folders and serves them over loopback. initTestCase() starts it before
    // anything else.
    SavedPages m_pages;
    // The server's request-line count when the current test began. requestPaths(m_requestsBefore)
    // then yields only this test's requests.
    qsizetype m_requestsBefore = 0;
    Browser m_browser;
    // Optional because a Tab holds a session that exists only between init() and cleanup().
    std::optional<Tab> m_tab;
    // The target id from Target.createTarget, kept so cleanup() can close the tab.
    QString m_target;
    QString m_title;
    // The main page's sections as built, reused by expectedState() and showsSavedPage().
    QList<OrbelFixture> m_orbels;
};

namespace {

// The main page's folder. The space in the name makes every URL under it carry an encoded
// character.
const QString mainFolder = QStringLiteral("Start page.rizava");
const QString hostileFolder = QStringLiteral("hostile.rizava");
// Built like the main page, then stripped of rizava.js by initTestCase().
const QString noDataFolder = QStringLiteral("old.rizava");

// The page of one link to the typed address of that row of the table.
QString typedFolder(qsizetype row)
{
    // For example, row 3 gives "typed-3.rizava".
    return QStringLiteral("typed-%1.rizava").arg(row);
}

QString testIcon(const QString& name)
{
    // RIZAVA_TEST_DATA is a string-literal macro, so the path is joined at compile time.
    return QStringLiteral(RIZAVA_TEST_DATA "/page/") + name;
}

} // namespace

// Order matters here. The server starts before the fixture is written because the landing link
// uses its URL. Every folder is built before serveAll() so all of them are served.
void TestPage::initTestCase()
{
    // Everything else depends on the server and browser, so a failure here stops the whole test
    // case.
    QVERIFY2(m_pages.start(), qPrintable(m_pages.error()));
    QVERIFY2(m_browser.start(), qPrintable(m_browser.error()));

    // The landing page is the one link target on the test server, used by opensLink().
    QVERIFY2(m_pages.writeFile(QStringLiteral("landing.html"),
                               "<!DOCTYPE html><title>Landing</title><p>You followed a link.</p>\n"),
             qPrintable(m_pages.error()));

    // Non-ASCII titles travel through a script that a server sends without naming a character set.
    m_title = QStringLiteral("Ünïcode start — my sites");
    // Each link is given a title, an address, the source icon file and the name to save the icon
    // under. "icon 6 (copy).png" checks that spaces and brackets are encoded in icon URLs. "No
    // icon" has no icon source or saved name.
    m_orbels = {{QStringLiteral("News"),
                 {{QStringLiteral("Example News"), QStringLiteral("https://news.example/"),
                   testIcon(QStringLiteral("sun.png")), QStringLiteral("icon_1.png")},
                  {QStringLiteral("Wide icon"), QStringLiteral("http://wide.example/path?q=1&r=2"),
                   testIcon(QStringLiteral("wide.png")), QStringLiteral("icon_2.png")},
                  {QStringLiteral("No icon"), QStringLiteral("https://plain.example/"), QString(), QString()},
                  {QStringLiteral("Landing page"),
                   m_pages.server().url(QStringLiteral("/landing.html")).toString(QUrl::FullyEncoded),
                   testIcon(QStringLiteral("square.png")), QStringLiteral("icon_3.png")}}},
                {QStringLiteral("Tools & Mail"),
                 {{QStringLiteral("Write to me"), QStringLiteral("mailto:me@example.org"),
                   testIcon(QStringLiteral("square.png")), QStringLiteral("icon_4.png")},
                  {QStringLiteral("Files"), QStringLiteral("ftp://files.example/pub/"),
                   testIcon(QStringLiteral("sun.png")), QStringLiteral("icon_5.png")},
                  {QStringLiteral("Local notes"), QStringLiteral("file:///home/me/notes.txt"),
                   testIcon(QStringLiteral("wide.png")), QStringLiteral("icon 6 (copy).png")},
                  {QStringLiteral("Rocket 🚀 émigré"), QStringLiteral("https://rocket.example/launch"),
                   testIcon(QStringLiteral("sun.png")), QStringLiteral("icon_7.png")}}}};
    // The main page, opened by most tests in both modes.
    QVERIFY2(m_pages.build(mainFolder, m_title, m_orbels), qPrintable(m_pages.error()));

    QVERIFY2(m_pages.build(noDataFolder, QStringLiteral("Old page"), m_orbels), qPrintable(m_pages.error()));
    // Leaves a page folder without its data script. missingDataFileAsksToSaveAgain relies on this.
    QVERIFY(QFile::remove(m_pages.filePath(noDataFolder + QStringLiteral("/rizava.js"))));
    // Each typed-address case gets its own one-link page under typedFolder(row), which
    // opensTypedAddress opens by row.
    const QList<TypedAddresses::Case> typed = TypedAddresses::cases();
    for (qsizetype row = 0; row < typed.size(); ++row)
        QVERIFY2(m_pages.saveAsGiven(
                     typedFolder(row), QStringLiteral("Typed"),
                     {{QStringLiteral("Typed"),
                       {{QStringLiteral("Typed link"), typed.at(row).address, QString(), QString()}}}}),
                 qPrintable(m_pages.error()));
    // Served after every build so each folder, including the typed ones, is reachable over http.
    m_pages.serveAll();
}

// A new tab per test keeps bindings, emulation, Fetch interception and queued events from leaking
// into the next test.
void TestPage::init()
{
    const auto target = m_browser.call(QStringLiteral("Target.createTarget"),
                                       {{QStringLiteral("url"), QStringLiteral("about:blank")}});
    QVERIFY2(target, qPrintable(m_browser.error()));
    m_target = target->value(QStringLiteral("targetId")).toString();
    // flatten makes the page session share the browser's WebSocket, tagged by sessionId, which is
    // how Browser::call addresses pages.
    const auto attached =
        m_browser.call(QStringLiteral("Target.attachToTarget"),
                       {{QStringLiteral("targetId"), m_target}, {QStringLiteral("flatten"), true}});
    QVERIFY2(attached, qPrintable(m_browser.error()));
    m_tab.emplace(m_browser, attached->value(QStringLiteral("sessionId")).toString());
    // Enabling these domains makes Chromium emit the events tests read: load events, script
    // exceptions and binding calls, network requests and log entries.
    for (const QString& domain : {QStringLiteral("Page"), QStringLiteral("Runtime"),
                                  QStringLiteral("Network"), QStringLiteral("Log")})
        QVERIFY2(m_tab->call(domain + QStringLiteral(".enable")), qPrintable(m_tab->error()));
    // With the cache off, every navigation asks the server again, so request counts can be
    // compared per test.
    QVERIFY2(
        m_tab->call(QStringLiteral("Network.setCacheDisabled"), {{QStringLiteral("cacheDisabled"), true}}),
        qPrintable(m_tab->error()));
    // A headless page may not count as focused. This makes focus and focus outlines behave as in a
    // focused window.
    QVERIFY2(m_tab->call(QStringLiteral("Emulation.setFocusEmulationEnabled"),
                         {{QStringLiteral("enabled"), true}}),
             qPrintable(m_tab->error()));
    // The default viewport for tests that do not set their own. appearance() and the long-page
    // test override it.
    QVERIFY2(m_tab->call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                         {{QStringLiteral("width"), 1280},
                          {QStringLiteral("height"), 900},
                          {QStringLiteral("deviceScaleFactor"), 1},
                          {QStringLiteral("mobile"), false}}),
             qPrintable(m_tab->error()));
    // Recorded after setup, so only requests the test itself causes are counted afterwards.
    m_requestsBefore = m_pages.server().requestLines().size();
}

// The Tab is dropped first, then the target is closed if one was created. This also runs when a
// test fails midway.
void TestPage::cleanup()
{
    m_tab.reset();
    if (!m_target.isEmpty())
        m_browser.call(QStringLiteral("Target.closeTarget"), {{QStringLiteral("targetId"), m_target}});
    m_target.clear();
}

// Builds the same shape pageStateScript returns. Every link is expected with its icon loaded and
// alt text equal to its title. QJsonObject keeps keys sorted, so the compact texts of both sides
// line up key by key.
QJsonObject TestPage::expectedState() const
{
    QJsonArray orbels;
    for (const OrbelFixture& orbel : m_orbels) {
        QJsonArray links;
        for (const LinkFixture& link : orbel.links) {
            // The icon is expected under "icons/" with its saved file name URI-encoded, matching
            // the src attribute the page writes.
            const QJsonValue icon = QJsonArray{QStringLiteral("icons/") +
                                                   SavedPages::encodeUriComponent(link.savedIconFilename()),
                                               link.title, true};
            links.append(QJsonObject{{QStringLiteral("title"), link.title},
                                     {QStringLiteral("href"), link.url},
                                     {QStringLiteral("icon"), icon}});
        }
        orbels.append(QJsonObject{{QStringLiteral("title"), orbel.title}, {QStringLiteral("links"), links}});
    }
    // The title appears both as document title and heading. The filter box is visible, and a null
    // message means the status line is hidden or quiet.
    return QJsonObject{{QStringLiteral("title"), m_title},
                       {QStringLiteral("heading"), m_title},
                       {QStringLiteral("filter"), true},
                       {QStringLiteral("message"), QJsonValue()},
                       {QStringLiteral("orbels"), orbels}};
}

// The events are taken out of the queue, so a second call in the same test sees only newer
// requests.
QStringList TestPage::requestedUrls()
{
    QStringList urls;
    for (const QJsonObject& event : m_tab->takeEvents(QStringLiteral("Network.requestWillBeSent")))
        urls.append(
            event.value(QStringLiteral("request")).toObject().value(QStringLiteral("url")).toString());
    return urls;
}

// Each test with a mode column runs once from disk and once over http.
void TestPage::showsSavedPage_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("opened from disk") << QStringLiteral("file");
    QTest::newRow("served over http") << QStringLiteral("http");
}

// The screenshot is taken before the comparison, so a failing comparison still leaves a picture.
void TestPage::showsSavedPage()
{
    QFETCH(QString, mode);
    const QString url = pageUrl(mode, mainFolder);
    QVERIFY2(m_tab->navigate(url), qPrintable(m_tab->error()));
    const auto state = m_tab->evaluate(pageStateScript);
    QVERIFY2(state, qPrintable(m_tab->error()));
    QVERIFY2(m_tab->screenshot(QStringLiteral("saved-page-") + mode), qPrintable(m_tab->error()));
    QCOMPARE(compact(*state), compact(expectedState()));

    // The page asks for its own files and nothing else.
    const QString folderUrl = url.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/');
    // Expected requests are the page, its script and each distinct icon path. The contains check
    // keeps duplicates out.
    QStringList expected{QStringLiteral("rizava.html"), QStringLiteral("rizava.js")};
    for (const OrbelFixture& orbel : m_orbels) {
        for (const LinkFixture& link : orbel.links) {
            const QString icon =
                QStringLiteral("icons/") + SavedPages::encodeUriComponent(link.savedIconFilename());
            if (!expected.contains(icon))
                expected.append(icon);
        }
    }
    QStringList requested;
    for (const QString& requestUrl : requestedUrls()) {
        // data: URLs are not fetched from anywhere, so they are ignored.
        if (requestUrl.startsWith(QLatin1String("data:")))
            continue;
        // Any request outside the page's own folder fails the test and is named.
        QVERIFY2(requestUrl.startsWith(folderUrl),
                 qPrintable(QStringLiteral("unexpected request ") + requestUrl));
        requested.append(requestUrl.mid(folderUrl.size()));
    }
    // Both lists are sorted because request order is not fixed.
    requested.sort();
    expected.sort();
    QCOMPARE(requested, expected);
    // Over http, the server must also have seen exactly as many requests as the browser reported.
    if (mode == QLatin1String("http"))
        QCOMPARE(m_pages.requestPaths(m_requestsBefore).size(), expected.size());

    // No script error, no refused resource, no warning of the browser's own.
    QStringList complaints;
    for (const QJsonObject& event : m_tab->takeEvents(QStringLiteral("Runtime.exceptionThrown")))
        complaints.append(compact(event));
    for (const QJsonObject& event : m_tab->takeEvents(QStringLiteral("Log.entryAdded")))
        complaints.append(compact(event));
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(QLatin1Char('\n'))));
}

void TestPage::hostileProfileRunsNoScript_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("opened from disk") << QStringLiteral("file");
    QTest::newRow("served over http") << QStringLiteral("http");
}

// The page is built inside the test from strings that would call rizavaCanary if any of them ran
// as script. serveAll() is called again so the new folder is served too.
void TestPage::hostileProfileRunsNoScript()
{
    QFETCH(QString, mode);
    // Each would call the canary if the page ever treated data as markup or opened a script address.
    const QString title = QStringLiteral("<script>rizavaCanary('title')</script> & \"quotes\" 'too'");
    const QList<OrbelFixture> orbels{
        {QStringLiteral("<b>Bold</b> &amp; <img src=x onerror=\"rizavaCanary('orbel')\">"),
         {{QStringLiteral("<img src=x onerror=rizavaCanary('img')>"),
           QStringLiteral("javascript:rizavaCanary('url')"), testIcon(QStringLiteral("sun.png")),
           QStringLiteral("icon_1.png")},
          {QStringLiteral("</span><script>rizavaCanary('span')</script>"),
           QStringLiteral(" JaVaScRiPt:rizavaCanary('mixed case')"), testIcon(QStringLiteral("square.png")),
           QStringLiteral("x\" onerror=\"rizavaCanary('icon')")},
          {QStringLiteral("Tab inside"), QStringLiteral("java\tscript:rizavaCanary('tab')"), QString(),
           QString()},
          {QStringLiteral("Data"), QStringLiteral("data:text/html,<script>rizavaCanary('data')</script>"),
           QString(), QString()},
          {QStringLiteral("Safe & \"sound\""), QStringLiteral("https://safe.example/?a=1&b=2"),
           testIcon(QStringLiteral("wide.png")), QStringLiteral("icon_3.png")}}}};
    // The title and every section and link title are markup-like text that must show as text.
    QVERIFY2(m_pages.build(hostileFolder, title, orbels), qPrintable(m_pages.error()));
    m_pages.serveAll();
    // The binding is added before navigating so it exists in the hostile page. Each call to it
    // queues a Runtime.bindingCalled event.
    QVERIFY2(m_tab->call(QStringLiteral("Runtime.addBinding"),
                         {{QStringLiteral("name"), QStringLiteral("rizavaCanary")}}),
             qPrintable(m_tab->error()));
    const QString url = pageUrl(mode, hostileFolder);
    QVERIFY2(m_tab->navigate(url), qPrintable(m_tab->error()));

    // Titles are compared character for character, so any markup the page interpreted would show
    // up as a difference.
    const auto state = m_tab->evaluate(pageStateScript);
    QVERIFY2(state, qPrintable(m_tab->error()));
    QVERIFY2(m_tab->screenshot(QStringLiteral("hostile-page-") + mode), qPrintable(m_tab->error()));
    const QJsonObject shown = state->toObject();
    QCOMPARE(shown.value(QStringLiteral("heading")).toString(), title);
    QCOMPARE(shown.value(QStringLiteral("title")).toString(), title);
    const QJsonObject orbel = shown.value(QStringLiteral("orbels")).toArray().at(0).toObject();
    QCOMPARE(orbel.value(QStringLiteral("title")).toString(), orbels.at(0).title);
    const QJsonArray links = orbel.value(QStringLiteral("links")).toArray();
    QCOMPARE(links.size(), orbels.at(0).links.size());
    for (qsizetype index = 0; index < links.size(); ++index) {
        const QJsonObject link = links.at(index).toObject();
        QCOMPARE(link.value(QStringLiteral("title")).toString(), orbels.at(0).links.at(index).title);
        // Only the last link, an https address, may have an href. The script, data and tab-split
        // addresses must have none.
        const bool safe = index == links.size() - 1;
        QVERIFY2(link.value(QStringLiteral("href")).isNull() != safe, qPrintable(compact(link)));
    }
    // The icon whose file name looks like markup is still only a file name.
    QCOMPARE(links.at(1).toObject().value(QStringLiteral("icon")).toArray().at(2), QJsonValue(true));

    // Clicking what cannot be opened, and choosing a script address with the filter, stay on the page.
    for (int index = 1; index <= 4; ++index)
        QVERIFY2(m_tab->click(QStringLiteral("main li:nth-child(%1) .link").arg(index)),
                 qPrintable(m_tab->error()));
    // "/" starts the filter, insertText types "script", and Enter would open the first matching
    // link.
    QVERIFY2(m_tab->press(QStringLiteral("/")), qPrintable(m_tab->error()));
    QVERIFY2(m_tab->type(QStringLiteral("script")), qPrintable(m_tab->error()));
    QVERIFY2(m_tab->press(QStringLiteral("Enter")), qPrintable(m_tab->error()));
    // The tab must still be on the same URL with no extra script elements.
    const auto after = m_tab->evaluate(QStringLiteral("[location.href, document.scripts.length]"));
    QVERIFY2(after, qPrintable(m_tab->error()));
    QCOMPARE(compact(*after), compact(QJsonArray{url, 2}));
    // No binding events at all means no hostile string ran.
    QVERIFY2(m_tab->takeEvents(QStringLiteral("Runtime.bindingCalled")).isEmpty(),
             "a script in the profile ran");

    // The canary does sing when called, so its silence above means something.
    QVERIFY2(m_tab->evaluate(QStringLiteral("rizavaCanary('control'), true")), qPrintable(m_tab->error()));
    const auto control = m_tab->waitForEvent(QStringLiteral("Runtime.bindingCalled"));
    QVERIFY2(control, qPrintable(m_tab->error()));
    QCOMPARE(control->value(QStringLiteral("payload")).toString(), QStringLiteral("control"));
}

void TestPage::filterNarrowsLinks_data()
{
    // keys are pressed in order. visible is the expected "Section: link, link | Section: ..."
    // text, and message is the expected status text, empty when none is shown.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QString>("message");

    // "type:" keys are typed one key at a time on the page, with nothing focused before.
    const QString typed = QStringLiteral("type:");
    QTest::newRow("host") << QStringList{typed + QStringLiteral("files.example")}
                          << QStringLiteral("Tools & Mail: Files") << QString();
    // The mail address has no host part, so the mailbox name must be searchable.
    QTest::newRow("mailbox of an address without host")
        << QStringList{typed + QStringLiteral("me@example")} << QStringLiteral("Tools & Mail: Write to me")
        << QString();
    // "path" appears only in a URL's scheme or path, so nothing may match.
    QTest::newRow("scheme and path are not searched")
        << QStringList{typed + QStringLiteral("path")} << QString()
        << QStringLiteral("No link matches \u201cpath\u201d.");
    QTest::newRow("two words, any case") << QStringList{typed + QStringLiteral("EXAMPLE  news")}
                                         << QStringLiteral("News: Example News") << QString();
    QTest::newRow("host word before title word") << QStringList{typed + QStringLiteral("127.0.0.1 landing")}
                                                 << QStringLiteral("News: Landing page") << QString();
    // All links with example hosts or titles match across both sections. The landing and file
    // links do not.
    QTest::newRow("across orbels") << QStringList{typed + QStringLiteral("example")}
                                   << QStringLiteral(
                                          "News: Example News, Wide icon, No icon | Tools & Mail: Write to "
                                          "me, Files, Rocket 🚀 émigré")
                                   << QString();
    QTest::newRow("non-ASCII") << QStringList{typed + QStringLiteral("ÉMIGRÉ")}
                               << QStringLiteral("Tools & Mail: Rocket 🚀 émigré") << QString();
    QTest::newRow("after the slash key") << QStringList{QStringLiteral("/"), typed + QStringLiteral("notes")}
                                         << QStringLiteral("Tools & Mail: Local notes") << QString();
    QTest::newRow("nothing matches") << QStringList{typed + QStringLiteral("zzz")} << QString()
                                     << QStringLiteral("No link matches \u201czzz\u201d.");
    // Escape after a failed search must bring back all eight links.
    QTest::newRow("Escape shows all again")
        << QStringList{typed + QStringLiteral("zzz"), QStringLiteral("Escape")}
        << QStringLiteral(
               "News: Example News, Wide icon, No icon, Landing page | Tools & Mail: Write to me, Files, "
               "Local notes, Rocket 🚀 émigré")
        << QString();
}

// Always opens the page from disk. Keys with the "type:" prefix go through pressEach(), and others
// are pressed by name.
void TestPage::filterNarrowsLinks()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, visible);
    QFETCH(QString, message);
    QVERIFY2(m_tab->navigate(pageUrl(QStringLiteral("file"), mainFolder)), qPrintable(m_tab->error()));
    for (const QString& key : keys) {
        if (key.startsWith(QLatin1String("type:"))) {
            QVERIFY2(m_tab->pressEach(key.mid(5)), qPrintable(m_tab->error()));
        } else {
            QVERIFY2(m_tab->press(key), qPrintable(m_tab->error()));
        }
    }
    const auto state = m_tab->evaluate(pageStateScript);
    QVERIFY2(state, qPrintable(m_tab->error()));
    // Flattens the state into the visible format from the data table, so a mismatch prints
    // readably.
    QStringList orbels;
    for (const QJsonValue& orbel : state->toObject().value(QStringLiteral("orbels")).toArray()) {
        QStringList titles;
        for (const QJsonValue& link : orbel.toObject().value(QStringLiteral("links")).toArray())
            titles.append(link.toObject().value(QStringLiteral("title")).toString());
        orbels.append(orbel.toObject().value(QStringLiteral("title")).toString() + QStringLiteral(": ") +
                      titles.join(QStringLiteral(", ")));
    }
    QCOMPARE(orbels.join(QStringLiteral(" | ")), visible);
    // A null message reads as an empty string, which matches the rows that expect none.
    QCOMPARE(state->toObject().value(QStringLiteral("message")).toString(), message);
}

void TestPage::opensLink_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse click") << QStringLiteral("click");
    QTest::newRow("Enter in the filter box opens the first match") << QStringLiteral("filter");
}

// Uses http so the landing page is on the same server and its request can be checked there.
void TestPage::opensLink()
{
    QFETCH(QString, how);
    const QString url = pageUrl(QStringLiteral("http"), mainFolder);
    QVERIFY2(m_tab->navigate(url), qPrintable(m_tab->error()));
    if (how == QLatin1String("filter")) {
        // Typed straight on the page: "page" matches only the landing page's title, which lies on this
        // very server.
        QVERIFY2(m_tab->pressEach(QStringLiteral("page")), qPrintable(m_tab->error()));
        QVERIFY2(m_tab->press(QStringLiteral("Enter")), qPrintable(m_tab->error()));
    } else {
        // The fourth link of the first section is "Landing page".
        QVERIFY2(m_tab->click(QStringLiteral("section:nth-of-type(1) li:nth-child(4) a")),
                 qPrintable(m_tab->error()));
    }
    // navigate() already consumed the page's own load event, so the next one belongs to the
    // landing page.
    QVERIFY2(m_tab->waitForEvent(QStringLiteral("Page.loadEventFired")), qPrintable(m_tab->error()));
    const auto location = m_tab->evaluate(QStringLiteral("location.href"));
    QVERIFY2(location, qPrintable(m_tab->error()));
    QCOMPARE(location->toString(),
             m_pages.server().url(QStringLiteral("/landing.html")).toString(QUrl::FullyEncoded));
    // The server log must show that the landing page was actually fetched.
    QVERIFY(m_pages.requestPaths(m_requestsBefore).contains(QStringLiteral("/landing.html")));
}

// Every typed-address case runs twice: clicked on the disk page, and opened with Enter on the
// served page.
void TestPage::opensTypedAddress_data()
{
    QTest::addColumn<qsizetype>("row");
    QTest::addColumn<QString>("how");
    const QList<TypedAddresses::Case> typed = TypedAddresses::cases();
    for (qsizetype row = 0; row < typed.size(); ++row) {
        QTest::addRow("%s, clicked on the page opened from disk", typed.at(row).name)
            << row << QStringLiteral("click");
        QTest::addRow("%s, Enter in the filter of the page served over http", typed.at(row).name)
            << row << QStringLiteral("filter");
    }
}

// Each row's page holds one link with the typed address. An empty "opens" means the link must not
// be openable.
void TestPage::opensTypedAddress()
{
    QFETCH(qsizetype, row);
    QFETCH(QString, how);
    const TypedAddresses::Case typed = TypedAddresses::cases().at(row);
    // The binding catches any typed address that runs script when clicked or chosen.
    QVERIFY2(m_tab->call(QStringLiteral("Runtime.addBinding"),
                         {{QStringLiteral("name"), QStringLiteral("rizavaCanary")}}),
             qPrintable(m_tab->error()));
    const QString page = pageUrl(
        how == QLatin1String("click") ? QStringLiteral("file") : QStringLiteral("http"), typedFolder(row));
    QVERIFY2(m_tab->navigate(page), qPrintable(m_tab->error()));

    // What the link leads to, and the address it shows as typed.
    const auto shown = m_tab->evaluate(QStringLiteral(
        "(() => { const e = document.querySelector('main .link'); return [e.href ?? null, e.title]; })()"));
    QVERIFY2(shown, qPrintable(m_tab->error()));
    // Unopenable addresses show an explanation after the address in the link's title.
    const QString title =
        typed.opens.isEmpty()
            ? typed.address + QStringLiteral(" (this address cannot be opened from the start page)")
            : typed.address;
    QCOMPARE(compact(*shown),
             compact(QJsonArray{typed.opens.isEmpty() ? QJsonValue() : QJsonValue(typed.opens), title}));

    // Every page the tab goes to from here is held, so where the link leads is seen without a network.
    QVERIFY2(m_tab->call(
                 QStringLiteral("Fetch.enable"),
                 {{QStringLiteral("patterns"),
                   QJsonArray{QJsonObject{{QStringLiteral("urlPattern"), QStringLiteral("*")},
                                          {QStringLiteral("resourceType"), QStringLiteral("Document")}}}}}),
             qPrintable(m_tab->error()));
    if (how == QLatin1String("click")) {
        QVERIFY2(m_tab->click(QStringLiteral("main .link")), qPrintable(m_tab->error()));
    } else {
        // "typed" matches the only link, titled "Typed link", and Enter opens it.
        QVERIFY2(m_tab->pressEach(QStringLiteral("typed")), qPrintable(m_tab->error()));
        QVERIFY2(m_tab->press(QStringLiteral("Enter")), qPrintable(m_tab->error()));
    }

    // Nothing may happen for an unopenable link: the same location, no paused request and no
    // script run.
    if (typed.opens.isEmpty()) {
        const auto location = m_tab->evaluate(QStringLiteral("location.href"));
        QVERIFY2(location, qPrintable(m_tab->error()));
        QCOMPARE(location->toString(), page);
        QVERIFY(m_tab->takeEvents(QStringLiteral("Fetch.requestPaused")).isEmpty());
        QVERIFY2(m_tab->takeEvents(QStringLiteral("Runtime.bindingCalled")).isEmpty(), "a script ran");
        return;
    }
    const auto paused = m_tab->waitForEvent(QStringLiteral("Fetch.requestPaused"));
    QVERIFY2(paused, qPrintable(m_tab->error()));
    const QJsonObject request = paused->value(QStringLiteral("request")).toObject();
    // A paused request's URL excludes the fragment, which is reported separately with its "#".
    // Both are joined to compare with the full address.
    QCOMPARE(request.value(QStringLiteral("url")).toString() +
                 request.value(QStringLiteral("urlFragment")).toString(),
             typed.opens);
    const QByteArray landing = "<!DOCTYPE html><title>Opened</title><p>The typed address.</p>\n";
    // Answers the paused navigation with a small HTML page. The body must be base64, as
    // Fetch.fulfillRequest expects.
    QVERIFY2(m_tab->call(QStringLiteral("Fetch.fulfillRequest"),
                         {{QStringLiteral("requestId"), paused->value(QStringLiteral("requestId"))},
                          {QStringLiteral("responseCode"), 200},
                          {QStringLiteral("responseHeaders"),
                           QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Content-Type")},
                                                  {QStringLiteral("value"), QStringLiteral("text/html")}}}},
                          {QStringLiteral("body"), QString::fromLatin1(landing.toBase64())}}),
             qPrintable(m_tab->error()));
    QVERIFY2(m_tab->waitForEvent(QStringLiteral("Page.loadEventFired")), qPrintable(m_tab->error()));
    const auto location = m_tab->evaluate(QStringLiteral("[location.href, document.title]"));
    QVERIFY2(location, qPrintable(m_tab->error()));
    // Landing on the expected address with the "Opened" title shows the navigation completed.
    QCOMPARE(compact(*location), compact(QJsonArray{typed.opens, QStringLiteral("Opened")}));
}

void TestPage::keyboardMovesFocusVisibly()
{
    QVERIFY2(m_tab->navigate(pageUrl(QStringLiteral("file"), mainFolder)), qPrintable(m_tab->error()));
    // Each step: a key, then which element has the focus and whether the focus is drawn.
    const QList<std::pair<QString, QString>> steps{
        {QStringLiteral("/"), QStringLiteral("filter")},
        {QStringLiteral("ArrowDown"), QStringLiteral("Example News")},
        {QStringLiteral("ArrowRight"), QStringLiteral("Wide icon")},
        {QStringLiteral("End"), QStringLiteral("Rocket 🚀 émigré")},
        {QStringLiteral("Home"), QStringLiteral("Example News")},
        {QStringLiteral("ArrowLeft"), QStringLiteral("Example News")},
        {QStringLiteral("ArrowUp"), QStringLiteral("filter")},
        {QStringLiteral("Tab"), QStringLiteral("Example News")},
        {QStringLiteral("Tab"), QStringLiteral("Wide icon")}};
    // The focus counts as drawn when the focused element has an outline style and an outline width
    // of at least 2 px.
    const QString focusScript = QStringLiteral(R"JS((() => {
        const element = document.activeElement;
        const style = getComputedStyle(element);
        const name = element.id === "filter" ? "filter" : element.querySelector(".name")?.textContent;
        return [name, style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2];
    })())JS");
    // After each key, the focused element must be the expected one and its outline must be drawn.
    for (const auto& [key, focused] : steps) {
        QVERIFY2(m_tab->press(key), qPrintable(m_tab->error()));
        const auto focus = m_tab->evaluate(focusScript);
        QVERIFY2(focus, qPrintable(m_tab->error()));
        QCOMPARE(compact(*focus), compact(QJsonArray{focused, true}));
    }
    QVERIFY2(m_tab->screenshot(QStringLiteral("keyboard-focus")), qPrintable(m_tab->error()));
}

void TestPage::typingFindsAndArrowsWalkTheMatches()
{
    QVERIFY2(m_tab->navigate(pageUrl(QStringLiteral("http"), mainFolder)), qPrintable(m_tab->error()));
    // Each step: keys ("type:" ones one character at a time), then what has the focus, the filter's text
    // and how many links are shown.
    const QList<std::tuple<QString, QString, QString, int>> steps{
        {QStringLiteral("type:exampl"), QStringLiteral("filter"), QStringLiteral("exampl"), 6},
        {QStringLiteral("ArrowDown"), QStringLiteral("Example News"), QStringLiteral("exampl"), 6},
        {QStringLiteral("ArrowRight"), QStringLiteral("Wide icon"), QStringLiteral("exampl"), 6},
        {QStringLiteral("ArrowRight"), QStringLiteral("No icon"), QStringLiteral("exampl"), 6},
        {QStringLiteral("End"), QStringLiteral("Rocket 🚀 émigré"), QStringLiteral("exampl"), 6},
        // Typing on a link goes on where the filter stopped.
        {QStringLiteral("type:e w"), QStringLiteral("filter"), QStringLiteral("example w"), 3},
        {QStringLiteral("ArrowDown"), QStringLiteral("Example News"), QStringLiteral("example w"), 3},
        {QStringLiteral("Escape"), QStringLiteral("filter"), QString(), 8},
    };
    // Reads the focused element's name, the filter's current text and how many list items are
    // visible.
    const QString stateScript = QStringLiteral(R"JS((() => {
        const element = document.activeElement;
        const name = element.id === "filter" ? "filter" : element.querySelector(".name")?.textContent;
        const shown = [...document.querySelectorAll("main li")].filter((item) => item.checkVisibility());
        return [name, document.getElementById("filter").value, shown.length];
    })())JS");
    // Keys with the "type:" prefix are typed one character at a time, and others are pressed by
    // name.
    for (const auto& [keys, focused, filter, shown] : steps) {
        QVERIFY2(keys.startsWith(QLatin1String("type:")) ? m_tab->pressEach(keys.mid(5)) : m_tab->press(keys),
                 qPrintable(m_tab->error()));
        const auto state = m_tab->evaluate(stateScript);
        QVERIFY2(state, qPrintable(m_tab->error()));
        QCOMPARE(compact(*state), compact(QJsonArray{focused, filter, shown}));
    }
}

// Builds 12 sections of 20 links each, 240 in all, to check that the page builds in stages and
// loads icons lazily.
void TestPage::longPageBuildsInBatchesAndLoadsIconsNearTheScreen()
{
    const QString folder = QStringLiteral("long.rizava");
    QList<OrbelFixture> orbels;
    for (int orbel = 1; orbel <= 12; ++orbel) {
        QList<LinkFixture> links;
        for (int link = 1; link <= 20; ++link) {
            // For example, section 3 link 5 is number 45.
            const int number = (orbel - 1) * 20 + link;
            links.append({QStringLiteral("Site %1").arg(number),
                          QStringLiteral("https://site%1.example/").arg(number),
                          testIcon(QStringLiteral("sun.png")), QStringLiteral("icon_%1.png").arg(number)});
        }
        orbels.append({QStringLiteral("Orbel %1").arg(orbel), links});
    }
    QVERIFY2(m_pages.build(folder, QStringLiteral("Long page"), orbels), qPrintable(m_pages.error()));
    m_pages.serveAll();
    // A small phone viewport keeps only a few links near the screen, so most icons should not be
    // requested at first.
    QVERIFY2(m_tab->call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                         {{QStringLiteral("width"), 360},
                          {QStringLiteral("height"), 740},
                          {QStringLiteral("deviceScaleFactor"), 1},
                          {QStringLiteral("mobile"), true}}),
             qPrintable(m_tab->error()));
    // Filters the server's paths for this test down to the long page's icons.
    const auto iconsAskedFor = [&] {
        return m_pages.requestPaths(m_requestsBefore).filter(QStringLiteral("/long.rizava/icons/"));
    };

    QVERIFY2(m_tab->navigate(pageUrl(QStringLiteral("http"), folder)), qPrintable(m_tab->error()));
    // The page says it is busy until its last orbel is in; then every link is there, in order.
    const auto built = m_tab->evaluate(QStringLiteral(R"JS(new Promise((resolve) => {
        const main = document.getElementById("links");
        const done = () => main.hasAttribute("aria-busy") ? setTimeout(done, 10)
            : resolve([main.querySelectorAll("section").length, main.querySelectorAll("li").length,
                       [...main.querySelectorAll(".name")].pop().textContent,
                       main.querySelector("img").complete && main.querySelector("img").naturalWidth > 0]);
        done();
    }))JS"));
    QVERIFY2(built, qPrintable(m_tab->error()));
    QCOMPARE(compact(*built), compact(QJsonArray{12, 240, QStringLiteral("Site 240"), true}));
    // Some icons but not all 240 should have been requested before any scrolling.
    const qsizetype early = iconsAskedFor().size();
    QVERIFY2(early > 0 && early < 240, qPrintable(QString::number(early)));

    // Scrolled to the end, the last icons load too.
    const auto last = m_tab->evaluate(QStringLiteral(R"JS(new Promise((resolve) => {
        window.scrollTo(0, document.documentElement.scrollHeight);
        const image = [...document.images].pop();
        const done = () => image.complete && image.naturalWidth > 0 ? resolve(image.getAttribute("src"))
                                                                     : setTimeout(done, 10);
        done();
    }))JS"));
    QVERIFY2(last, qPrintable(m_tab->error()));
    QCOMPARE(last->toString(), QStringLiteral("icons/icon_240.png"));
    QVERIFY(iconsAskedFor().contains(QStringLiteral("/long.rizava/icons/icon_240.png")));
    QVERIFY2(m_tab->screenshot(QStringLiteral("long-page-end")), qPrintable(m_tab->error()));
    // Lazy loading must not produce any log entries.
    QStringList complaints;
    for (const QJsonObject& event : m_tab->takeEvents(QStringLiteral("Log.entryAdded")))
        complaints.append(compact(event));
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(QLatin1Char('\n'))));
}

void TestPage::appearance_data()
{
    // Each row sets the viewport width, the color scheme, the motion preference and whether the
    // first two sections should sit side by side.
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("motion");
    QTest::addColumn<bool>("sideBySide");

    QTest::newRow("phone, light") << 360 << QStringLiteral("light") << QStringLiteral("no-preference")
                                  << false;
    QTest::newRow("tablet, dark") << 768 << QStringLiteral("dark") << QStringLiteral("no-preference") << true;
    QTest::newRow("wide, dark, reduced motion")
        << 1920 << QStringLiteral("dark") << QStringLiteral("reduce") << true;
}

void TestPage::appearance()
{
    QFETCH(int, width);
    QFETCH(QString, scheme);
    QFETCH(QString, motion);
    QFETCH(bool, sideBySide);
    // Widths under 600 are emulated as mobile.
    QVERIFY2(m_tab->call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                         {{QStringLiteral("width"), width},
                          {QStringLiteral("height"), 800},
                          {QStringLiteral("deviceScaleFactor"), 1},
                          {QStringLiteral("mobile"), width < 600}}),
             qPrintable(m_tab->error()));
    // Emulates the user's color-scheme and reduced-motion preferences before the page loads.
    QVERIFY2(m_tab->call(
                 QStringLiteral("Emulation.setEmulatedMedia"),
                 {{QStringLiteral("features"),
                   QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("prefers-color-scheme")},
                                          {QStringLiteral("value"), scheme}},
                              QJsonObject{{QStringLiteral("name"), QStringLiteral("prefers-reduced-motion")},
                                          {QStringLiteral("value"), motion}}}}}),
             qPrintable(m_tab->error()));
    QVERIFY2(m_tab->navigate(pageUrl(QStringLiteral("file"), mainFolder)), qPrintable(m_tab->error()));
    // Reports horizontal overflow, whether two sections share a top edge, whether the page
    // background is dark, whether the icon has a transition and whether it is a round square.
    const auto facts = m_tab->evaluate(QStringLiteral(R"JS((() => {
        const sections = [...document.querySelectorAll("main section")].map((s) => s.getBoundingClientRect());
        const icon = document.querySelector(".icon");
        const [r, g, b] = getComputedStyle(document.documentElement).backgroundColor.match(/\d+/g).map(Number);
        return {
            overflow: document.documentElement.scrollWidth > innerWidth,
            sideBySide: sections[1].top === sections[0].top,
            dark: (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255 < 0.5,
            transition: getComputedStyle(icon).transitionDuration.split(",").some((d) => parseFloat(d) > 0),
            round: getComputedStyle(icon).borderRadius === "50%" && icon.offsetWidth === icon.offsetHeight,
        };
    })())JS"));
    QVERIFY2(facts, qPrintable(m_tab->error()));
    QVERIFY2(m_tab->screenshot(QStringLiteral("appearance-%1-%2-%3").arg(width).arg(scheme, motion)),
             qPrintable(m_tab->error()));
    // Nothing may overflow sideways and the icon must always be round. The layout, darkness and
    // transition must follow the row.
    const QJsonObject expected{{QStringLiteral("overflow"), false},
                               {QStringLiteral("sideBySide"), sideBySide},
                               {QStringLiteral("dark"), scheme == QLatin1String("dark")},
                               {QStringLiteral("transition"), motion != QLatin1String("reduce")},
                               {QStringLiteral("round"), true}};
    QCOMPARE(compact(*facts), compact(expected));
}

void TestPage::missingDataFileAsksToSaveAgain_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("opened from disk") << QStringLiteral("file");
    QTest::newRow("served over http") << QStringLiteral("http");
}

// Uses the page whose data script was removed in initTestCase().
void TestPage::missingDataFileAsksToSaveAgain()
{
    QFETCH(QString, mode);
    QVERIFY2(m_tab->navigate(pageUrl(mode, noDataFolder)), qPrintable(m_tab->error()));
    const auto state = m_tab->evaluate(pageStateScript);
    QVERIFY2(state, qPrintable(m_tab->error()));
    QVERIFY2(m_tab->screenshot(QStringLiteral("missing-data-") + mode), qPrintable(m_tab->error()));
    const QJsonObject shown = state->toObject();
    const QString message = shown.value(QStringLiteral("message")).toString();
    // The message must ask the user to save the page again with Rizava.
    QVERIFY2(message.contains(QLatin1String("save it again")) && message.contains(QLatin1String("Rizava")),
             qPrintable(message));
    // With no data, no sections may show and the filter box stays hidden.
    QCOMPARE(shown.value(QStringLiteral("orbels")).toArray().size(), 0);
    QCOMPARE(shown.value(QStringLiteral("filter")).toBool(), false);
}

// Creates a QCoreApplication with no GUI. The event loop the WebSocket needs is driven by the
// qWaitFor calls.
QTEST_GUILESS_MAIN(TestPage)
#include "tst_Page.moc"
