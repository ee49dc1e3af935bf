#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Everything below a folder, for checking that an operation left it exactly as it was: each entry's
// path relative to the folder, mapped to its kind and, for files, its bytes. Symbolic links are
// recorded with their target and never followed.
namespace FolderSnapshot {

QMap<QString, QByteArray> take(const QString& folder);
// The names directly inside folder, hidden ones included, sorted.
QStringList entries(const QString& folder);

} // namespace FolderSnapshot
