/*
 * Prepares saved pages in a temporary folder and publishes them through the loopback server.
 * start() must succeed first. build() writes a JSON description and runs the external tool on it,
 * while saveAsGiven() goes through the model's own save. serveAll() then registers every file
 * under the root as a route, holding a snapshot of its bytes, so files added later need another
 * call. Failures return false and leave their reason in m_error through fail().
 */
#include "SavedPages.h"

#include "model/Link.h"
#include "model/Orbel.h"
#include "model/OrbelProfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Like most web servers, none names a character set for scripts.
QByteArray contentType(const QString& file)
{
    if (file.endsWith(QLatin1String(".html")))
        return "text/html; charset=utf-8";
    if (file.endsWith(QLatin1String(".js")))
        return "text/javascript";
    if (file.endsWith(QLatin1String(".png")))
        return "image/png";
    return "application/octet-stream";
}

// Produces {title, orbels: [{title, links: [{title, url, iconFile?, iconFilename?}]}]}, and leaves
// out an icon field when it is empty rather than writing an empty string.
QJsonObject profileJson(const QString& title, const QList<SavedPages::Orbel>& orbels)
{
    QJsonArray orbelArray;
    for (const SavedPages::Orbel& orbel : orbels) {
        QJsonArray links;
        for (const SavedPages::Link& link : orbel.links) {
            QJsonObject object{{QStringLiteral("title"), link.title}, {QStringLiteral("url"), link.url}};
            if (!link.iconFile.isEmpty())
                object.insert(QStringLiteral("iconFile"), link.iconFile);
            if (!link.iconFilename.isEmpty())
                object.insert(QStringLiteral("iconFilename"), link.iconFilename);
            links.append(object);
        }
        orbelArray.append(
            QJsonObject{{QStringLiteral("title"), orbel.title}, {QStringLiteral("links"), links}});
    }
    return QJsonObject{{QStringLiteral("title"), title}, {QStringLiteral("orbels"), orbelArray}};
}

} // namespace

bool SavedPages::start()
{
    if (!m_root.isValid())
        return fail(QStringLiteral("no temporary folder for the pages"));
    if (!m_server.listen())
        return fail(QStringLiteral("cannot listen on loopback"));
    return true;
}

bool SavedPages::build(const QString& name, const QString& title, const QList<Orbel>& orbels)
{
    const QString json = name + QStringLiteral(".json");
    if (!writeFile(json, QJsonDocument(profileJson(title, orbels)).toJson()))
        return false;
    QProcess tool;
    // The tool gets the JSON file and the output folder, both as full paths under the root. It has
    // one minute to finish, and a crash or non-zero exit reports its standard error.
    tool.start(QStringLiteral(RIZAVA_TOOL_PATH), {QStringLiteral("build"), filePath(json), filePath(name)});
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return fail(QStringLiteral("rizava-tool build failed: ") +
                    QString::fromLocal8Bit(tool.readAllStandardError()));
    return true;
}

bool SavedPages::saveAsGiven(const QString& name, const QString& title, const QList<Orbel>& orbels)
{
    OrbelProfile profile;
    profile.setTitle(title);
    for (const Orbel& given : orbels) {
        auto orbel = std::make_shared<::Orbel>();
        orbel->setTitle(given.title);
        for (const Link& link : given.links) {
            auto saved = std::make_shared<::Link>();
            saved->setTitle(link.title);
            saved->setUrl(link.url);
            orbel->links()->append(saved);
        }
        profile.orbels()->append(orbel);
    }
    QString reason;
    if (!profile.saveToBaseFolder(m_root.path(), name, &reason))
        return fail(QStringLiteral("the page could not be saved: ") + reason);
    return true;
}

bool SavedPages::writeFile(const QString& name, const QByteArray& content)
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return fail(QStringLiteral("cannot write ") + file.fileName());
    return true;
}

void SavedPages::serveAll()
{
    QDirIterator files(m_root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // Each path segment is encoded separately so the slashes between segments stay literal: a
        // file "My Page/rizava.html" is served at "/My%20Page/rizava.html".
        QStringList segments = QDir(m_root.path()).relativeFilePath(file).split(QLatin1Char('/'));
        for (QString& segment : segments)
            segment = encodeUriComponent(segment);
        QFile content(file);
        // A file that cannot be read gets no route, and no error is recorded.
        if (content.open(QIODevice::ReadOnly))
            m_server.serve(QByteArray("/") + segments.join(QLatin1Char('/')).toLatin1(),
                           CannedResponse::content(content.readAll(), contentType(file)));
    }
}

QString SavedPages::pageUrl(const QString& mode, const QString& folderName) const
{
    // In "http" mode the URL comes from the server's address and port; any other mode gives the
    // file URL of the same file on disk.
    if (mode == QLatin1String("http"))
        return m_server
            .url(QLatin1Char('/') + encodeUriComponent(folderName) + QStringLiteral("/rizava.html"))
            .toString(QUrl::FullyEncoded);
    return QUrl::fromLocalFile(filePath(folderName + QStringLiteral("/rizava.html")))
        .toString(QUrl::FullyEncoded);
}

QStringList SavedPages::requestPaths(qsizetype since) const
{
    QStringList paths;
    // Each request line such as "GET /a HTTP/1.1" yields its second word. since is the number of
    // earlier lines to skip, so a test can take a count before an action and then see only the
    // requests made after it.
    for (const QByteArray& line : m_server.requestLines().mid(since))
        paths.append(QString::fromLatin1(line.split(' ').value(1)));
    return paths;
}

QString SavedPages::encodeUriComponent(const QString& text)
{
    // The characters !*'() are excluded from encoding because encodeUriComponent also leaves them
    // as they are.
    return QString::fromUtf8(QUrl::toPercentEncoding(text, "!*'()"));
}

bool SavedPages::fail(const QString& message)
{
    m_error = message;
    return false;
}
