#pragma once

#include "model/Orbel.h"

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <memory>

class OrbelProfile;
class QImage;

// The page being edited: the current profile, with its place on disk and its unsaved flag, the history of
// its edits, and the numbering of fresh icon file names. Every change of any of them goes through here and
// is announced, so that whatever shows the page follows without being told by hand.
class PageDocument : public QObject
{
    Q_OBJECT

public:
    // Starts with a fresh untitled profile and icon number 1.
    explicit PageDocument(QObject* parent = nullptr);
    ~PageDocument() override;

    // Null only when a caller made it so.
    std::shared_ptr<OrbelProfile> profile() const { return m_profile; }
    // Lets go of the old profile and its history and makes profile current.
    void setProfile(std::shared_ptr<OrbelProfile> profile);

    // The edits of the current profile that can be taken back. The unsaved flag follows the history: going
    // back or forth to the state last saved (or last set unchanged) makes the page unchanged again.
    QUndoStack& undoStack() { return m_undoStack; }

    // True when the profile has a base folder and a folder name to be saved to again.
    bool hasPlace() const;
    bool isModified() const;
    // Whatever changed the page marks it: saving becomes possible and quitting asks first.
    void markModified();
    // Sets the unsaved flag as it is, without counting as an edit; unchanged, the page is what the history
    // comes back to.
    void setModified(bool modified);
    // Saves the profile as the page folder name inside base; on success the profile has that place and
    // nothing left to save, and the history's present state is the saved one.
    bool saveTo(const QString& base, const QString& name);

    // The list edits of the page, as the tables' models make them: each marks the page. row is a place in
    // the list; the objects inserted are the very ones the list then holds, and those taken are handed
    // back, so that an edit taken back restores the same orbels and links. Without a profile nothing
    // happens.
    void insertOrbels(int row, const OrbelList& orbels);
    OrbelList takeOrbels(int row, int count);
    void insertLinks(Orbel& orbel, int row, const LinkList& links);
    LinkList takeLinks(Orbel& orbel, int row, int count);
    // Moves the orbel or link at from to the place to (both places in the list); outside it nothing happens.
    void moveOrbel(int from, int to);
    void moveLink(Orbel& orbel, int from, int to);

    // Gives link of the current profile that icon. A page folder keeps one file for each icon file name,
    // and links read from a page may share one (every link saved without a name of its own is
    // "default.png"): a link that needs a name of its own for its new picture (IconFileNames) gets the
    // next fresh one, so that saving writes neither icon over the other. Does not mark the page.
    void replaceLinkIcon(Link& link, const QImage& icon);

    // icon_N.png for the next N that no link of the current profile uses. N grows with each call and
    // starts over at 1 after the largest 32-bit value.
    QString freshIconFilename();
    int nextIconNumber() const { return m_nextIconNumber; }
    void setNextIconNumber(int number) { m_nextIconNumber = number; }

Q_SIGNALS:
    // Another profile is about to become current.
    void profileAboutToBeReplaced();
    // Another profile became current.
    void profileReplaced();
    // The page's content was edited (markModified).
    void edited();
    // The unsaved flag or the place may have changed.
    void stateChanged();

private:
    void followHistory();

    std::shared_ptr<OrbelProfile> m_profile;
    QUndoStack m_undoStack;
    bool m_replacingProfile = false;
    int m_nextIconNumber = 1;
};
