// The saved page's keyboard in the second engine users open it with: a page folder made by rizava-tool,
// shown by real headless Firefox from disk and from a loopback web server, driven over WebDriver BiDi.

#include "SavedPages.h"
#include "TypedAddresses.h"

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
#include <algorithm>
#include <optional>

namespace {

// The limit for every wait, in milliseconds. Messages divide it by 1000 to show seconds.
constexpr int timeoutMs = 30000;

// Headless Firefox with a fresh profile and one session, spoken to over WebDriver BiDi. Every wait ends
// after timeoutMs with a message in error().
class Firefox
{
public:
    ~Firefox()
    {
        // The socket is aborted first so that no further message reaches the handler. Firefox then
        // gets 10 s to quit before it is killed, and the last wait collects the exited process.
        m_socket.abort();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool start()
    {
        // firefox-esr is preferred when both are on the path.
        QString program = QStandardPaths::findExecutable(QStringLiteral("firefox-esr"));
        if (program.isEmpty())
            program = QStandardPaths::findExecutable(QStringLiteral("firefox"));
        if (program.isEmpty())
            return fail(QStringLiteral("firefox is not installed (scripts/deps test installs it)"));
        if (!m_profile.isValid())
            return fail(QStringLiteral("no temporary folder for the browser profile"));
        // Port 0 lets Firefox pick a free port. --no-remote and its own profile folder keep it
        // apart from any Firefox already running.
        m_process.start(program,
                        {QStringLiteral("--headless"), QStringLiteral("--no-remote"),
                         QStringLiteral("--profile"), m_profile.path(),
                         QStringLiteral("--remote-debugging-port=0"), QStringLiteral("about:blank")});
        // Firefox names the port it chose in its profile once it listens.
        int port = 0;
        // The wait also ends when the process exits, so a browser that dies is reported at once
        // rather than after the timeout.
        const bool listening = QTest::qWaitFor(
            [&] {
                QFile file(m_profile.filePath(QStringLiteral("WebDriverBiDiServer.json")));
                if (file.open(QIODevice::ReadOnly))
                    port = QJsonDocument::fromJson(file.readAll())
                               .object()
                               .value(QStringLiteral("ws_port"))
                               .toInt();
                // The file is read again on each poll. While it is missing or half written, port
                // stays 0 and the wait goes on.
                return port > 0 || m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        if (!listening || port <= 0)
            return fail(QStringLiteral("firefox did not open its WebDriver BiDi port"));
        // A message with an id is the reply to the call() that sent that id. Other messages of
        // type event are queued in arrival order for the navigation helpers, and anything else is
        // dropped.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket, [this](const QString& text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.contains(QStringLiteral("id")))
                m_replies.insert(message.value(QStringLiteral("id")).toInt(), message);
            else if (message.value(QStringLiteral("type")).toString() == QLatin1String("event"))
                m_events.append(message);
        });
        m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/session").arg(port)));
        if (!QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs))
            return fail(QStringLiteral("no WebSocket to firefox: ") + m_socket.errorString());
        // session.new has to succeed before any other command is accepted.
        if (!call(QStringLiteral("session.new"), {{QStringLiteral("capabilities"), QJsonObject()}}))
            return false;
        const auto tree = call(QStringLiteral("browsingContext.getTree"));
        if (!tree)
            return false;
        // The first context in the tree is the headless window's tab, and every later command
        // names it.
        m_context = tree->value(QStringLiteral("contexts"))
                        .toArray()
                        .at(0)
                        .toObject()
                        .value(QStringLiteral("context"))
                        .toString();
        // fail() returns false, so an empty context id makes start() fail with that message.
        return !m_context.isEmpty() || fail(QStringLiteral("firefox shows no page"));
    }

    bool navigate(const QString& url)
    {
        // With wait set to complete, the reply comes only once the page has finished loading.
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
        if (result->value(QStringLiteral("type")).toString() != QLatin1String("success")) {
            fail(QStringLiteral("script failed: ") + QString::fromUtf8(QJsonDocument(*result).toJson()));
            return std::nullopt;
        }
        // A result that is not a string gives an empty string here rather than nothing.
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
        // Each key becomes a keyDown then keyUp, so keys are typed one at a time. A key not in the
        // table is sent as written, so a single character types itself.
        QJsonArray actions;
        for (const QString& key : keys) {
            const QString value = named.value(key, key);
            actions.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("keyDown")},
                                       {QStringLiteral("value"), value}});
            actions.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("keyUp")},
                                       {QStringLiteral("value"), value}});
        }
        const QJsonObject keyboard{{QStringLiteral("type"), QStringLiteral("key")},
                                   {QStringLiteral("id"), QStringLiteral("keyboard")},
                                   {QStringLiteral("actions"), actions}};
        return call(QStringLiteral("input.performActions"),
                    {{QStringLiteral("context"), m_context},
                     {QStringLiteral("actions"), QJsonArray{keyboard}}})
            .has_value();
    }

    // A left click at the centre of the element the selector finds, as a mouse makes it.
    bool click(const QString& selector)
    {
        // The selector goes into the script as a JSON string literal: it is encoded as a
        // one-element array and the brackets are cut off, so quotes and backslashes in it are
        // escaped. The element is scrolled to the centre so that its coordinates fall inside the
        // viewport.
        const auto centre = evaluate(
            QStringLiteral(
                "(() => { const e = document.querySelector(%1); e.scrollIntoView({block: 'center'});"
                " const r = e.getBoundingClientRect();"
                " return Math.round(r.x + r.width / 2) + ',' + Math.round(r.y + r.height / 2); })()")
                .arg(QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact))
                         .mid(1)
                         .chopped(1)));
        if (!centre)
            return false;
        // The script answers "x,y". A missing part becomes 0.
        const QStringList xy = centre->split(QLatin1Char(','));
        const QJsonArray actions{QJsonObject{{QStringLiteral("type"), QStringLiteral("pointerMove")},
                                             {QStringLiteral("x"), xy.value(0).toInt()},
                                             {QStringLiteral("y"), xy.value(1).toInt()}},
                                 QJsonObject{{QStringLiteral("type"), QStringLiteral("pointerDown")},
                                             {QStringLiteral("button"), 0}},
                                 QJsonObject{{QStringLiteral("type"), QStringLiteral("pointerUp")},
                                             {QStringLiteral("button"), 0}}};
        const QJsonObject mouse{{QStringLiteral("type"), QStringLiteral("pointer")},
                                {QStringLiteral("id"), QStringLiteral("mouse")},
                                {QStringLiteral("actions"), actions}};
        return call(QStringLiteral("input.performActions"),
                    {{QStringLiteral("context"), m_context}, {QStringLiteral("actions"), QJsonArray{mouse}}})
            .has_value();
    }

    // Holds every page the tab goes to from now on before it is asked for; the intercept's id, or nothing.
    std::optional<QString> holdNavigations()
    {
        // The subscription is made once per session because events keep arriving after it. A new
        // intercept is added on every call.
        if (!m_subscribed &&
            !call(QStringLiteral("session.subscribe"),
                  {{QStringLiteral("events"), QJsonArray{QStringLiteral("network.beforeRequestSent")}},
                   {QStringLiteral("contexts"), QJsonArray{m_context}}}))
            return std::nullopt;
        m_subscribed = true;
        // What came before (the pages opened earlier asking for their own icons) is no answer to this.
        m_events.clear();
        // The intercept in the beforeRequestSent phase blocks the tab's requests until they are
        // answered. Its id is what release() needs.
        const auto intercept =
            call(QStringLiteral("network.addIntercept"),
                 {{QStringLiteral("phases"), QJsonArray{QStringLiteral("beforeRequestSent")}},
                  {QStringLiteral("contexts"), QJsonArray{m_context}}});
        if (!intercept)
            return std::nullopt;
        return intercept->value(QStringLiteral("intercept")).toString();
    }

    bool release(const QString& intercept)
    {
        return call(QStringLiteral("network.removeIntercept"), {{QStringLiteral("intercept"), intercept}})
            .has_value();
    }

    // The first held request of a page the tab goes to, waiting for it if need be.
    std::optional<QJsonObject> waitForHeldNavigation()
    {
        // Each poll scans the queue in arrival order and takes the first blocked request that
        // belongs to a navigation. It removes that event so a later wait cannot return it again,
        // and qWaitFor keeps the event loop running so new events can arrive.
        std::optional<QJsonObject> held;
        const auto find = [&] {
            for (qsizetype index = 0; index < m_events.size(); ++index) {
                const QJsonObject params = m_events.at(index).value(QStringLiteral("params")).toObject();
                if (m_events.at(index).value(QStringLiteral("method")).toString() ==
                        QLatin1String("network.beforeRequestSent") &&
                    params.value(QStringLiteral("isBlocked")).toBool() &&
                    !params.value(QStringLiteral("navigation")).isNull()) {
                    m_events.removeAt(index);
                    held = params.value(QStringLiteral("request")).toObject();
                    return true;
                }
            }
            return false;
        };
        if (!QTest::qWaitFor(find, timeoutMs)) {
            fail(QStringLiteral("no page asked for within %1 s").arg(timeoutMs / 1000));
            return std::nullopt;
        }
        return held;
    }

    // How many pages the tab was held from going to so far; the queue is emptied.
    qsizetype takeHeldNavigations()
    {
        // Only blocked navigation requests are counted, but the clear drops every queued event.
        const qsizetype held = std::count_if(m_events.begin(), m_events.end(), [](const QJsonObject& event) {
            const QJsonObject params = event.value(QStringLiteral("params")).toObject();
            return params.value(QStringLiteral("isBlocked")).toBool() &&
                   !params.value(QStringLiteral("navigation")).isNull();
        });
        m_events.clear();
        return held;
    }

    // Answers a held request with a small page of that title.
    bool answer(const QString& request, const QString& title)
    {
        // BiDi takes a header value as an object naming its type and value, not as a bare string.
        const QJsonObject contentType{
            {QStringLiteral("name"), QStringLiteral("Content-Type")},
            {QStringLiteral("value"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                                  {QStringLiteral("value"), QStringLiteral("text/html")}}}};
        // The title is put into the body as given, without HTML escaping.
        return call(QStringLiteral("network.provideResponse"),
                    {{QStringLiteral("request"), request},
                     {QStringLiteral("statusCode"), 200},
                     {QStringLiteral("reasonPhrase"), QStringLiteral("OK")},
                     {QStringLiteral("headers"), QJsonArray{contentType}},
                     {QStringLiteral("body"),
                      QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                  {QStringLiteral("value"),
                                   QStringLiteral("<!DOCTYPE html><title>%1</title>").arg(title)}}}})
            .has_value();
    }

    QString error() const { return m_error; }

private:
    std::optional<QJsonObject> call(const QString& method, const QJsonObject& params = {})
    {
        // Ids go up from 1, so each reply in m_replies matches one request. qWaitFor runs the
        // event loop that lets the socket's handler store the reply.
        const int id = ++m_lastId;
        m_socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                        {QStringLiteral("method"), method},
                                                        {QStringLiteral("params"), params}})
                                  .toJson(QJsonDocument::Compact)));
        if (!QTest::qWaitFor([&] { return m_replies.contains(id); }, timeoutMs)) {
            fail(QStringLiteral("no answer to %1 within %2 s").arg(method).arg(timeoutMs / 1000));
            return std::nullopt;
        }
        // take() removes the reply, so m_replies keeps only replies nobody has collected yet.
        const QJsonObject reply = m_replies.take(id);
        if (reply.value(QStringLiteral("type")).toString() == QLatin1String("error")) {
            fail(method + QStringLiteral(" failed: ") + reply.value(QStringLiteral("message")).toString());
            return std::nullopt;
        }
        return reply.value(QStringLiteral("result")).toObject();
    }

    bool fail(const QString& message)
    {
        // Returning false lets callers write return fail(...) in one step. Only the latest message
        // is kept.
        m_error = message;
        return false;
    }

    // Fresh profile folder for this browser, removed with the object.
    QTemporaryDir m_profile;
    QProcess m_process;
    QWebSocket m_socket;
    int m_lastId = 0;
    // Replies waiting for call() to collect them, keyed by request id.
    QHash<int, QJsonObject> m_replies;
    // Events in arrival order, consumed by waitForHeldNavigation and emptied by holdNavigations
    // and takeHeldNavigations.
    QList<QJsonObject> m_events;
    // Whether session.subscribe has already been sent.
    bool m_subscribed = false;
    // Id of the tab every command targets, set by start().
    QString m_context;
    QString m_error;
};

// Every character of text as a key of its own.
QStringList characters(const QString& text)
{
    // Each QChar is pressed as its own key, so a name such as "End" given here is typed letter by
    // letter.
    QStringList keys;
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

const QString folderName = QStringLiteral("Start page.rizava");

// The page of one link to the typed address of that row of the table.
QString typedFolder(qsizetype row)
{
    // Row 2, for example, gives "typed-2.rizava". Each row of TypedAddresses::cases gets its own
    // folder, and opensTypedAddress opens it by the same row.
    return QStringLiteral("typed-%1.rizava").arg(row);
}

} // namespace

class TestFirefox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void typingOnThePageFinds_data();
    void typingOnThePageFinds();
    void arrowsWalkTheMatchesAndEnterOpens();
    void opensTypedAddress_data();
    void opensTypedAddress();

private:
    SavedPages m_pages;
    Firefox m_firefox;
};

void TestFirefox::initTestCase()
{
    // The server starts first because the landing link's address is taken from it. Firefox starts
    // last, after every page is written and served.
    QVERIFY2(m_pages.start(), qPrintable(m_pages.error()));
    QVERIFY2(m_pages.writeFile(QStringLiteral("landing.html"),
                               "<!DOCTYPE html><title>Landing</title><p>You followed a link.</p>\n"),
             qPrintable(m_pages.error()));
    const QString icon = QStringLiteral(RIZAVA_TEST_DATA "/page/sun.png");
    // The first orbel holds three links and the second two. Two links carry no icon, and the
    // landing link points at the loopback server, so following it needs no network.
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
    // Each typed case gets a page of its own holding one "Typed link" under an orbel named
    // "Typed".
    const QList<TypedAddresses::Case> typed = TypedAddresses::cases();
    for (qsizetype row = 0; row < typed.size(); ++row)
        QVERIFY2(m_pages.saveAsGiven(
                     typedFolder(row), QStringLiteral("Typed"),
                     {{QStringLiteral("Typed"),
                       {{QStringLiteral("Typed link"), typed.at(row).address, QString(), QString()}}}}),
                 qPrintable(m_pages.error()));
    m_pages.serveAll();
    QVERIFY2(m_firefox.start(), qPrintable(m_firefox.error()));
}

void TestFirefox::typingOnThePageFinds_data()
{
    // mode is "file" or "http" and picks how pageUrl opens the page. shown lists the names of the
    // visible links in page order, joined as stateScript joins them.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a letter, from disk") << QStringLiteral("file") << QStringLiteral("w")
                                         << QStringLiteral("Example News, Weather, Write to me");
    QTest::newRow("host, served") << QStringLiteral("http") << QStringLiteral("forecast")
                                  << QStringLiteral("Weather");
    QTest::newRow("words in any order")
        << QStringLiteral("file") << QStringLiteral("news example") << QStringLiteral("Example News");
    QTest::newRow("non-ASCII, any case")
        << QStringLiteral("http") << QStringLiteral("ÉMIGRÉ") << QStringLiteral("Émigré café");
}

void TestFirefox::typingOnThePageFinds()
{
    QFETCH(QString, mode);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Each row loads the page again, so the filter starts empty.
    QVERIFY2(m_firefox.navigate(m_pages.pageUrl(mode, folderName)), qPrintable(m_firefox.error()));
    QVERIFY2(m_firefox.press(characters(typed)), qPrintable(m_firefox.error()));
    const auto state = m_firefox.evaluate(stateScript);
    QVERIFY2(state, qPrintable(m_firefox.error()));
    // The two texts are compared as strings, so the expected array is serialised compactly, as
    // JSON.stringify does. Focus must still be on the filter after typing.
    QCOMPARE(*state, QString::fromUtf8(QJsonDocument(QJsonArray{QStringLiteral("filter"), typed, shown})
                                           .toJson(QJsonDocument::Compact)));
}

void TestFirefox::arrowsWalkTheMatchesAndEnterOpens()
{
    QVERIFY2(m_firefox.navigate(m_pages.pageUrl(QStringLiteral("http"), folderName)),
             qPrintable(m_firefox.error()));
    // Every link, in page order, as shown with an empty filter or one that all of them match.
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
    for (const auto& [keys, expected] : steps) {
        QVERIFY2(m_firefox.press(keys), qPrintable(m_firefox.error()));
        const auto state = m_firefox.evaluate(stateScript);
        QVERIFY2(state, qPrintable(m_firefox.error()));
        QCOMPARE(*state, QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Compact)));
    }
    // With the filter focused and a single match, Enter opens that link. Navigation finishes
    // later, so the address is polled.
    QVERIFY2(m_firefox.press({QStringLiteral("Enter")}), qPrintable(m_firefox.error()));
    const QString landing =
        m_pages.server().url(QStringLiteral("/landing.html")).toString(QUrl::FullyEncoded);
    std::optional<QString> location;
    // The assignment inside the test keeps the last address seen, so a timeout reports where the
    // tab actually went.
    QVERIFY2(QTest::qWaitFor(
                 [&] { return (location = m_firefox.evaluate(QStringLiteral("location.href"))) == landing; },
                 timeoutMs),
             qPrintable(location.value_or(m_firefox.error())));
}

void TestFirefox::opensTypedAddress_data()
{
    QTest::addColumn<qsizetype>("row");
    QTest::addColumn<QString>("how");
    const QList<TypedAddresses::Case> typed = TypedAddresses::cases();
    // Each typed case yields two rows: a mouse click on the page opened from disk, and Enter in
    // the filter of the page served over http.
    for (qsizetype row = 0; row < typed.size(); ++row) {
        QTest::addRow("%s, clicked on the page opened from disk", typed.at(row).name)
            << row << QStringLiteral("click");
        QTest::addRow("%s, Enter in the filter of the page served over http", typed.at(row).name)
            << row << QStringLiteral("filter");
    }
}

void TestFirefox::opensTypedAddress()
{
    QFETCH(qsizetype, row);
    QFETCH(QString, how);
    const TypedAddresses::Case typed = TypedAddresses::cases().at(row);
    // how also picks the mode: a click row uses the file page and a filter row uses the http page.
    const QString page = m_pages.pageUrl(
        how == QLatin1String("click") ? QStringLiteral("file") : QStringLiteral("http"), typedFolder(row));
    QVERIFY2(m_firefox.navigate(page), qPrintable(m_firefox.error()));

    // What the link leads to, and the address it shows as typed.
    const auto shown =
        m_firefox.evaluate(QStringLiteral("(() => { const e = document.querySelector('main .link'); return "
                                          "JSON.stringify([e.href ?? null, e.title]); })()"));
    QVERIFY2(shown, qPrintable(m_firefox.error()));
    // An address that cannot be opened is expected to have no href (JSON null) and to carry the
    // suffix in its title. Any other address has href equal to opens and title equal to the
    // address as typed.
    const QString title =
        typed.opens.isEmpty()
            ? typed.address + QStringLiteral(" (this address cannot be opened from the start page)")
            : typed.address;
    QCOMPARE(
        *shown,
        QString::fromUtf8(
            QJsonDocument(QJsonArray{typed.opens.isEmpty() ? QJsonValue() : QJsonValue(typed.opens), title})
                .toJson(QJsonDocument::Compact)));

    // Every page the tab goes to from here is held, so where the link leads is seen without a network.
    const auto intercept = m_firefox.holdNavigations();
    QVERIFY2(intercept, qPrintable(m_firefox.error()));
    // The guard releases the intercept on every exit, including the early return of a failing
    // check, so later rows' navigations are not held.
    const auto releaseAtEnd = qScopeGuard([&] { m_firefox.release(*intercept); });
    if (how == QLatin1String("click")) {
        QVERIFY2(m_firefox.click(QStringLiteral("main .link")), qPrintable(m_firefox.error()));
    } else {
        // Typing "typed" filters the page down to its one link, which Enter then opens.
        QVERIFY2(m_firefox.press(characters(QStringLiteral("typed"))), qPrintable(m_firefox.error()));
        QVERIFY2(m_firefox.press({QStringLiteral("Enter")}), qPrintable(m_firefox.error()));
    }

    // An address that cannot be opened must leave the tab on its page, with no held navigation
    // among the events received so far.
    if (typed.opens.isEmpty()) {
        QCOMPARE(m_firefox.evaluate(QStringLiteral("location.href")).value_or(m_firefox.error()), page);
        QCOMPARE(m_firefox.takeHeldNavigations(), 0);
        return;
    }
    // The held request must go to exactly opens. Answering it with a small page titled "Opened"
    // lets the tab finish the navigation without any network.
    const auto held = m_firefox.waitForHeldNavigation();
    QVERIFY2(held, qPrintable(m_firefox.error()));
    QCOMPARE(held->value(QStringLiteral("url")).toString(), typed.opens);
    QVERIFY2(m_firefox.answer(held->value(QStringLiteral("request")).toString(), QStringLiteral("Opened")),
             qPrintable(m_firefox.error()));
    std::optional<QString> location;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     // Address and title are read together, and the wait ends only when both show
                     // that the answered page has loaded.
                     location = m_firefox.evaluate(QStringLiteral("location.href + ' ' + document.title"));
                     return location == typed.opens + QStringLiteral(" Opened");
                 },
                 timeoutMs),
             qPrintable(location.value_or(m_firefox.error())));
}

QTEST_GUILESS_MAIN(TestFirefox)
#include "tst_Firefox.moc"
