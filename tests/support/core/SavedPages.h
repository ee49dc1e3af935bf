#pragma once

#include "LoopbackHttpServer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Page folders saved by rizava-tool into a temporary folder, for browsers to show opened from disk
// ("file") and served by a loopback web server ("http") that answers for every file below the folder, as
// a user's own web server would.
class SavedPages
{
public:
    struct Link
    {
        QString title;
        QString url;
        QString iconFile; // the picture the tool polishes into the link's icon; none when empty
        QString iconFilename;

        // A link without an icon file name is saved under the name the profile file gives it, with its
        // (default) icon in that file.
        QString savedIconFilename() const
        {
            return iconFilename.isEmpty() ? QStringLiteral("default.png") : iconFilename;
        }
    };
    struct Orbel
    {
        QString title;
        QList<Link> links;
    };

    // The temporary folder and the listening server; false (with error()) when either failed.
    bool start();
    // Saves the page as the folder name below the root.
    bool build(const QString& name, const QString& title, const QList<Orbel>& orbels);
    // Saves the page through the model, as the window does, every text as it stands: control characters
    // reach the page as older pages and pages edited by hand hold them (the tool drops them from its
    // input). The links keep the default icon.
    bool saveAsGiven(const QString& name, const QString& title, const QList<Orbel>& orbels);
    bool writeFile(const QString& name, const QByteArray& content);
    // Has the server answer for every file below the root as it is now.
    void serveAll();

    // rizava.html of the page folder, by mode "file" or "http".
    QString pageUrl(const QString& mode, const QString& folderName) const;
    QString filePath(const QString& name) const { return m_root.filePath(name); }
    LoopbackHttpServer& server() { return m_server; }
    // The paths of the requests the server received since the first count of them.
    QStringList requestPaths(qsizetype since) const;
    QString error() const { return m_error; }

    // The page names its icon files as JavaScript's encodeURIComponent does.
    static QString encodeUriComponent(const QString& text);

private:
    bool fail(const QString& message);

    QTemporaryDir m_root;
    LoopbackHttpServer m_server;
    QString m_error;
};
