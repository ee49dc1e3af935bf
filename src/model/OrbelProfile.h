#pragma once

#include "model/Orbel.h"

#include <QString>
#include <memory>
#include <set>

// The document: the start page's title, its orbels, where it was last saved or read, and whether it
// has unsaved changes. The list of orbels is one shared object: the orbel table's model edits it.
class OrbelProfile
{
public:
    // What the user is told when a page folder cannot be read, by the application and the tool alike.
    static const QString loadFailedMessage;

    // A new profile titled "My Favorite Websites", without orbels, never saved, with nothing to save.
    OrbelProfile();

    // Reads the page folder name inside base. Null when the folder is missing, incomplete, holds a
    // symbolic link as its profile file or icons folder, its profile file is larger than
    // PageFolder::largestProfileFile or cannot be made sense of; then *reason (when given) is the
    // sentence for the user: loadFailedMessage, or for a profile file too large, that. Missing icon files
    // are no error. A page that an interrupted save left set aside is put back first.
    static std::shared_ptr<OrbelProfile> fromPageFolder(const QString& base, const QString& name,
                                                        QString* reason = nullptr);
    // The profile held by the text of a profile file, without a place and with default icons; null when
    // the text has no "<Profile", no ">" after it or no "</Profile" after that.
    static std::shared_ptr<OrbelProfile> fromXml(const QString& text);

    // Appends the whole profile file text.
    void appendXml(QString& text) const;

    // Saves the profile as the page folder name inside base. On success the profile records its place
    // and has nothing left to save; on failure it returns false, *reason (when given) says what failed
    // and why, and neither the profile nor any page folder already at that place has changed.
    bool saveToBaseFolder(const QString& base, const QString& name, QString* reason = nullptr);
    bool saveIconsToPath(const QString& folder) const;
    void loadIconsFromPath(const QString& folder);

    // Null when the profile looks fine, else one friendly message that says what the page lacks.
    QString reasonWhyNotToSave() const;

    bool containsIconFilename(const QString& name) const;

    // The edits of a list of orbels, as the orbel table and the tool make them. positions are places in
    // the list before the edit; those outside it are ignored.
    //
    // Appends a new orbel titled "orbelName".
    static void addOrbel(OrbelList& orbels);
    // Removes the orbels at positions, by identity.
    static void removeOrbels(OrbelList& orbels, const std::set<int>& positions);
    // Merges the orbels at positions, in ascending order, into one new orbel appended at the end: titles
    // joined with "+", copies of all their links in order. Fewer than two orbels change nothing.
    static void combineOrbels(OrbelList& orbels, const std::set<int>& positions);
    // The new orbel combineOrbels appends, made from the orbels at positions; null for fewer than two.
    static std::shared_ptr<Orbel> combination(const OrbelList& orbels, const std::set<int>& positions);

    // Only for a profile with a base path and a file name.
    QString pageFolderPath() const;
    QString pageHtmlPath() const;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    std::shared_ptr<OrbelList> orbels() const { return m_orbels; }
    void setOrbels(std::shared_ptr<OrbelList> orbels) { m_orbels = std::move(orbels); }
    QString basePath() const { return m_basePath; }
    void setBasePath(const QString& path) { m_basePath = path; }
    QString filename() const { return m_filename; }
    void setFilename(const QString& name) { m_filename = name; }
    bool isModified() const { return m_modified; }
    void setModified(bool value) { m_modified = value; }

private:
    QString m_title;
    std::shared_ptr<OrbelList> m_orbels;
    QString m_basePath;
    QString m_filename;
    bool m_modified = false;
};
