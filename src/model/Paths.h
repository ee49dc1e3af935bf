#pragma once

#include <QString>

// Path names as the page folder code builds them: plain string rules, no file system access.
namespace Paths {

// folder and name with exactly one "/" between them, whether or not folder ends in one. An empty
// folder gives name alone.
QString join(const QString& folder, const QString& name);

// Where an item lies: the folder that holds it and its own name.
struct PlaceOfItem
{
    QString base;
    QString name;
};
// The folder that holds path and the item's own name, after cleaning path (a trailing "/" is dropped,
// doubled ones are one); an item right in the root has the base "/", a path without "/" an empty base.
PlaceOfItem splitPath(const QString& path);

// True for a name that can only mean one entry inside a folder: not empty, not "." or "..", and
// without "/", "\" or NUL. Anything else must never be used as a path.
bool isPlainFileName(const QString& name);

} // namespace Paths
