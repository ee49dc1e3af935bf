#pragma once

#include <QString>
#include <memory>
#include <optional>

class MainWindowController;
class OrbelProfile;

// The editing side of the main window: the tables' add, remove and combine buttons, following the
// selection, the profile title field, and fresh icon file names.
class EditingCommands
{
public:
    explicit EditingCommands(MainWindowController& controller) : m_controller(controller) {}

    // Segment 0 adds an orbel, 1 removes the selected orbels, 2 combines them.
    void orbelButtonClicked(int segment);
    // Segment 0 adds a link to the selected orbel, 1 removes the selected links.
    void linkButtonClicked(int segment);
    // The link table and the icon button follow the selection of both tables.
    void followSelection();
    // The profile takes the title field's whole text. Text that is the title already marks nothing, and
    // typing that brings the title back to what it was when the page was last unchanged (retyping it,
    // or a letter typed and taken back) leaves the page unchanged again.
    void takeEditedTitle();
    // Something other than the title field changed the document: going back to the earlier title no
    // longer makes the page what it was.
    void forgetTitleBaseline() { m_titleBaseline.reset(); }
    // icon_N.png for the next N that no link of the current profile uses. N grows with each call and
    // starts over at 1 after the largest 32-bit value.
    QString generateIconFilename();

    int nextLinkSerialNumber() const { return m_nextLinkSerialNumber; }
    void setNextLinkSerialNumber(int number) { m_nextLinkSerialNumber = number; }

private:
    MainWindowController& m_controller;
    int m_nextLinkSerialNumber = 1;
    bool m_followingSelection = false;
    // The title of an unchanged page when the title field began to change it.
    struct TitleBaseline
    {
        std::weak_ptr<OrbelProfile> profile;
        QString title;
    };
    std::optional<TitleBaseline> m_titleBaseline;
};
