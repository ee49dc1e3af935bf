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
    if (orbel.links()) {
        for (const auto& link : *orbel.links()) {
            if (link)
                links.append(linkObject(*link));
        }
    }
    return QJsonObject{{QStringLiteral("title"), orbel.title()}, {QStringLiteral("links"), links}};
}

// Every character outside ASCII becomes a \u escape (they all stand inside JSON strings), so the data reads
// the same whatever character set a web server announces for the file, and U+2028 and U+2029, which older
// script parsers take for line ends, cannot break the statement.
QByteArray asciiOnly(const QByteArray& utf8Json)
{
    const QString json = QString::fromUtf8(utf8Json);
    QByteArray ascii;
    ascii.reserve(json.size());
    for (const QChar character : json) {
        const char16_t code = character.unicode();
        if (code < 0x80)
            ascii.append(char(code));
        else
            ascii.append("\\u" + QByteArray::number(code, 16).rightJustified(4, '0'));
    }
    return ascii;
}

} // namespace

QByteArray PageScript::forProfile(const OrbelProfile& profile)
{
    QJsonArray orbels;
    if (profile.orbels()) {
        for (const auto& orbel : *profile.orbels()) {
            if (orbel)
                orbels.append(orbelObject(*orbel));
        }
    }
    const QJsonObject root{{QStringLiteral("title"), profile.title()}, {QStringLiteral("orbels"), orbels}};
    return "window.rizavaProfile = " + asciiOnly(QJsonDocument(root).toJson(QJsonDocument::Compact)) + ";\n";
}
