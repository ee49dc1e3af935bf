#include "model/PageScript.h"

#include "model/OrbelProfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const char* const PageScript::fileName = "rizava.js";

namespace {

QJsonObject linkObject(const Link& link)
{
    return QJsonObject{{QStringLiteral("title"), link.title()},
                       {QStringLiteral("url"), link.url()},
                       {QStringLiteral("iconFilename"), link.iconFilename()}};
}

QJsonObject orbelObject(const Orbel& orbel)
{
    QJsonArray links;
    for (const auto& link : *orbel.links())
        links.append(linkObject(*link));
    return QJsonObject{{QStringLiteral("title"), orbel.title()}, {QStringLiteral("links"), links}};
}

} // namespace

QByteArray PageScript::forProfile(const OrbelProfile& profile)
{
    QJsonArray orbels;
    for (const auto& orbel : *profile.rizava())
        orbels.append(orbelObject(*orbel));
    const QJsonObject root{{QStringLiteral("title"), profile.title()}, {QStringLiteral("orbels"), orbels}};
    // JSON text may hold U+2028 and U+2029, which older script parsers take for line ends; escaping them
    // keeps the script valid everywhere.
    QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Compact);
    json.replace("\xE2\x80\xA8", "\\u2028").replace("\xE2\x80\xA9", "\\u2029");
    return "window.rizavaProfile = " + json + ";\n";
}
