#pragma once

#include "model/Orbel.h"

#include <QImage>
#include <QString>
#include <QUndoCommand>
#include <memory>

class PageDocument;
class PageTables;

// A link's new icon, as one step of the page's history: the image and the icon file name it is saved
// under, both given back on undo. Made once the link has the new icon; taken back or done again, the
// orbel that holds the link is shown and the link selected.
class LinkIconEdit : public QUndoCommand
{
public:
    struct Icon
    {
        QImage image;
        QString filename;
    };

    // The link's icon as it is now is the new one. document and tables are not owned and must outlive the
    // command.
    LinkIconEdit(PageDocument& document, PageTables& tables, std::shared_ptr<Link> link, const Icon& before,
                 const QString& text, QUndoCommand* parent = nullptr);

    // The icon of link as it is.
    static Icon iconOf(const Link& link) { return {link.icon(), link.iconFilename()}; }
    // The orbel of document's page that holds link; null when none does.
    static std::shared_ptr<Orbel> orbelOf(const PageDocument& document, const Link& link);

    void redo() override;
    void undo() override { apply(m_before); }

private:
    void apply(const Icon& icon);

    PageDocument& m_document;
    PageTables& m_tables;
    std::shared_ptr<Link> m_link;
    Icon m_before;
    Icon m_after;
    bool m_done = true;
};
