#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class OrbelProfile;

// The profile as JSON, keys always in the order title, orbels; title, links; title, url, iconFilename,
// icon; width, height, default. QJsonObject sorts its keys, so the text is written here by hand.
namespace ProfileJson {

// One line, UTF-8 once encoded. An absent value is null.
QString toJson(const OrbelProfile& profile);

// The profile that JSON of the shape toJson writes describes, or null with error set. A missing or
// null "title", "url" or "iconFilename" leaves that value absent, and "icon" is ignored. A link's
// "iconFile" names an image file (relative to imageFolder) that becomes its icon, polished as every
// new icon is.
std::shared_ptr<OrbelProfile> profileFromJson(const QByteArray& json, const QString& imageFolder,
                                              QString& error);

} // namespace ProfileJson
