#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class OrbelProfile;
class PageDocument;
class PageTables;
class QAction;
class QLineEdit;
class QTableView;

// The editing side of the main window: the tables' add, remove and combine commands, the profile title
// field, and showing a profile that became current. It makes the commands' actions, which the tables'
// buttons and keys trigger, and keeps them enabled while there is a page to edit.
class EditingCommands : public QObject
{
    Q_OBJECT

public:
    // document, tables and titleField are not owned and must outlive this object.
    EditingCommands(PageDocument& document, PageTables& tables, QLineEdit& titleField,
                    QObject* parent = nullptr);

    QAction* addOrbelAction() const { return m_addOrbelAction; }
    QAction* removeOrbelsAction() const { return m_removeOrbelsAction; }
    QAction* combineOrbelsAction() const { return m_combineOrbelsAction; }
    QAction* addLinkAction() const { return m_addLinkAction; }
    QAction* removeLinksAction() const { return m_removeLinksAction; }

    void addOrbel();
    void removeOrbels();
    void combineOrbels();
    // Adds a link to the one selected orbel; without one, a fresh icon number is used up all the same.
    void addLink();
    void removeLinks();
    // The profile takes the title field's whole text. Text that is the title already marks nothing, and
    // typing that brings the title back to what it was when the page was last unchanged (retyping it,
    // or a letter typed and taken back) leaves the page unchanged again.
    void takeEditedTitle();
    // The title field and the tables show the document's profile, as at start-up or after Open.
    void showProfile();

private:
    QAction* makeAction(const QString& text, const QString& iconText, void (EditingCommands::*command)());
    void updateActions();
    // Something other than the title field changed the document: going back to the earlier title no
    // longer makes the page what it was.
    void forgetTitleBaseline() { m_titleBaseline.reset(); }
    // Marks the page after a command that changed nothing.
    void markUnchangedPage();
    // After a removal no row of table is selected or current.
    static void startSelectionAfresh(QTableView& table);

    PageDocument& m_document;
    PageTables& m_tables;
    QLineEdit& m_titleField;
    // The title of an unchanged page when the title field began to change it.
    struct TitleBaseline
    {
        std::weak_ptr<OrbelProfile> profile;
        QString title;
    };
    std::optional<TitleBaseline> m_titleBaseline;
    QAction* m_addOrbelAction;
    QAction* m_removeOrbelsAction;
    QAction* m_combineOrbelsAction;
    QAction* m_addLinkAction;
    QAction* m_removeLinksAction;
};
