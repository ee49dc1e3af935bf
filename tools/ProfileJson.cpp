/*
 * Converts an OrbelProfile to and from JSON text. toJson builds the text by hand with one append
 * helper for each of profile, orbel and link, which keeps the key order fixed. profileFromJson
 * parses with QJsonDocument and hands the object to JsonProfileReader, which rebuilds orbels and
 * links and loads each link's icon file. The reader keeps only its first error, and once one is
 * recorded the whole profile is discarded.
 */
#include "ProfileJson.h"

#include "imaging/ImageFileReader.h"
#include "imaging/ImageOps.h"
#include "model/OrbelProfile.h"
#include "model/ProfileText.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <optional>

namespace {

// A null string becomes JSON null and an empty one becomes "", so the two stay apart in the text.
void appendJsonString(QString& json, const QString& value)
{
    if (value.isNull()) {
        json += QStringLiteral("null");
        return;
    }
    json += QLatin1Char('"');
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A surrogate half counts as paired when its partner sits next to it in the right order;
        // such pairs are copied unchanged.
        const bool pairedSurrogate =
            (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) ||
            (c.isLowSurrogate() && i > 0 && value.at(i - 1).isHighSurrogate());
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            json += QLatin1Char('\\');
            json += c;
        } else if (c == QLatin1Char('\n')) {
            json += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\t')) {
            json += QStringLiteral("\\t");
        } else if (c == QLatin1Char('\r')) {
            json += QStringLiteral("\\r");
        } else if (c.unicode() < 0x20 || (c.isSurrogate() && !pairedSurrogate)) {
            // A lone surrogate has no UTF-8 form; escaped, it still reaches the reader as it is.
            json += QString::asprintf("\\u%04x", c.unicode());
        } else {
            json += c;
        }
    }
    json += QLatin1Char('"');
}

void appendKey(QString& json, const char* key)
{
    json += QLatin1Char('"') + QLatin1String(key) + QStringLiteral("\": ");
}

// Only the icon's size and whether it is the default are written, never its pixels;
// profileFromJson ignores this value.
void appendIcon(QString& json, const Link& link)
{
    const QImage icon = link.icon();
    if (icon.isNull()) {
        json += QStringLiteral("null");
        return;
    }
    json += QStringLiteral("{\"width\": %1, \"height\": %2, \"default\": %3}")
                .arg(icon.width())
                .arg(icon.height())
                .arg(link.hasDefaultIcon() ? QStringLiteral("true") : QStringLiteral("false"));
}

void appendLink(QString& json, const Link& link)
{
    json += QLatin1Char('{');
    appendKey(json, "title");
    appendJsonString(json, link.title());
    json += QStringLiteral(", ");
    appendKey(json, "url");
    appendJsonString(json, link.url());
    json += QStringLiteral(", ");
    appendKey(json, "iconFilename");
    appendJsonString(json, link.iconFilename());
    json += QStringLiteral(", ");
    appendKey(json, "icon");
    appendIcon(json, link);
    json += QLatin1Char('}');
}

void appendOrbel(QString& json, const Orbel& orbel)
{
    json += QLatin1Char('{');
    appendKey(json, "title");
    appendJsonString(json, orbel.title());
    json += QStringLiteral(", ");
    appendKey(json, "links");
    json += QLatin1Char('[');
    // A profile or orbel without a list writes an empty array.
    const LinkList links = orbel.links() ? *orbel.links() : LinkList();
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (i > 0)
            json += QStringLiteral(", ");
        appendLink(json, *links.at(i));
    }
    json += QStringLiteral("]}");
}

// Reads the shape toJson writes, remembering the first thing that does not fit it.
class JsonProfileReader
{
public:
    explicit JsonProfileReader(QString imageFolder) : m_imageFolder(std::move(imageFolder)) {}

    // Reading stops at the first error. Any error, even one in the last link, makes the result
    // null.
    std::shared_ptr<OrbelProfile> read(const QJsonObject& object)
    {
        auto profile = std::make_shared<OrbelProfile>();
        profile->setTitle(ProfileText::enteredText(
            stringValue(object, "title", QStringLiteral("the profile")).value_or(QString())));
        // A missing "orbels" records an error and yields an empty array, so the loop does nothing.
        const QJsonArray orbels = arrayValue(object, "orbels", QStringLiteral("the profile"));
        for (qsizetype i = 0; i < orbels.size() && m_error.isNull(); ++i) {
            const QString where = QStringLiteral("orbel %1").arg(i + 1);
            profile->orbels()->append(orbel(objectAt(orbels, i, where), where));
        }
        return m_error.isNull() ? profile : nullptr;
    }

    QString error() const { return m_error; }

private:
    std::shared_ptr<Orbel> orbel(const QJsonObject& object, const QString& where)
    {
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(ProfileText::enteredText(stringValue(object, "title", where).value_or(QString())));
        const QJsonArray links = arrayValue(object, "links", where);
        for (qsizetype i = 0; i < links.size() && m_error.isNull(); ++i) {
            // Locations nest, so a message names the exact place, for instance link 2 of orbel 3.
            const QString linkWhere = QStringLiteral("link %1 of %2").arg(i + 1).arg(where);
            orbel->links()->append(link(objectAt(links, i, linkWhere), linkWhere));
        }
        return orbel;
    }

    std::shared_ptr<Link> link(const QJsonObject& object, const QString& where)
    {
        auto link = std::make_shared<Link>();
        link->setTitle(ProfileText::enteredText(stringValue(object, "title", where).value_or(QString())));
        link->setUrl(ProfileText::enteredText(stringValue(object, "url", where).value_or(QString())));
        // The icon file name is stored as given, without the enteredText treatment that title and
        // url get.
        link->setIconFilename(stringValue(object, "iconFilename", where).value_or(QString()));
        const std::optional<QString> iconFile = stringValue(object, "iconFile", where);
        // Without "iconFile", no icon is set here.
        if (iconFile)
            link->setIcon(polishedIcon(*iconFile, where));
        return link;
    }

    QImage polishedIcon(const QString& file, const QString& where)
    {
        // A relative name is resolved against the image folder; an absolute one is used as it is.
        const QString path = QDir(m_imageFolder).absoluteFilePath(file);
        QString message;
        // Decoded no larger than a page's icons ever are: a huge picture costs neither time nor memory.
        const QImage image =
            ImageFileReader::read(path, &message, Link::largestDecodedSide, Link::largestDecodedSide);
        // The failure is recorded and a null image returned. The link still receives it, but read
        // then discards the profile.
        if (image.isNull()) {
            fail(QStringLiteral("cannot use the image %1 of %2: %3").arg(path, where, message));
            return {};
        }
        return ImageOps::polishLinkIcon(image);
    }

    // Missing and null both give nothing, without an error; any other non-string value is an
    // error. An empty string comes back as a non-null empty QString, so it is not mistaken for an
    // absent value.
    std::optional<QString> stringValue(const QJsonObject& object, const char* key, const QString& where)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isString()) {
            fail(QStringLiteral("\"%1\" of %2 is not a string").arg(QLatin1String(key), where));
            return std::nullopt;
        }
        const QString text = value.toString();
        return text.isEmpty() ? QStringLiteral("") : text;
    }

    // Records an error for a missing or non-array value yet still returns toArray(), which is then
    // an empty array, so callers loop over nothing.
    QJsonArray arrayValue(const QJsonObject& object, const char* key, const QString& where)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isArray())
            fail(QStringLiteral("%1 has no array \"%2\"").arg(where, QLatin1String(key)));
        return value.toArray();
    }

    // Likewise returns an empty object for an element that is not an object. Building from it adds
    // no visible error, because fail keeps the first.
    QJsonObject objectAt(const QJsonArray& array, qsizetype index, const QString& where)
    {
        const QJsonValue value = array.at(index);
        if (!value.isObject())
            fail(QStringLiteral("%1 is not an object").arg(where));
        return value.toObject();
    }

    // Later errors are dropped, so the message always points at the first problem found.
    void fail(const QString& error)
    {
        if (m_error.isNull())
            m_error = error;
    }

    QString m_imageFolder;
    QString m_error;
};

} // namespace

// Writes the title, then the orbels, in that order every time; every nested value goes through the
// same helpers.
QString ProfileJson::toJson(const OrbelProfile& profile)
{
    QString json = QStringLiteral("{");
    appendKey(json, "title");
    appendJsonString(json, profile.title());
    json += QStringLiteral(", ");
    appendKey(json, "orbels");
    json += QLatin1Char('[');
    const OrbelList orbels = profile.orbels() ? *profile.orbels() : OrbelList();
    for (qsizetype i = 0; i < orbels.size(); ++i) {
        if (i > 0)
            json += QStringLiteral(", ");
        appendOrbel(json, *orbels.at(i));
    }
    json += QStringLiteral("]}");
    return json;
}

std::shared_ptr<OrbelProfile> ProfileJson::profileFromJson(const QByteArray& json, const QString& imageFolder,
                                                           QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull()) {
        error =
            QStringLiteral("not JSON: %1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
        return nullptr;
    }
    if (!document.isObject()) {
        error = QStringLiteral("the profile is not an object");
        return nullptr;
    }
    JsonProfileReader reader(imageFolder);
    std::shared_ptr<OrbelProfile> profile = reader.read(document.object());
    // error is copied on success too, and is null then.
    error = reader.error();
    return profile;
}
