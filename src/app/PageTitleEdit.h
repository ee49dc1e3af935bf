#pragma once

#include <QString>
#include <QUndoCommand>

class PageDocument;
class QLineEdit;

// The page title as typed into the title field, as one step of the page's history. Keystrokes that follow
// one another make one step; typed back as it was, the title is no step at all.
class PageTitleEdit : public QUndoCommand
{
public:
    // document and titleField are not owned and must outlive the command.
    PageTitleEdit(PageDocument& document, QLineEdit& titleField, const QString& before, const QString& after,
                  QUndoCommand* parent = nullptr);

    void redo() override { apply(m_after); }
    void undo() override { apply(m_before); }
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    void apply(const QString& title);

    PageDocument& m_document;
    QLineEdit& m_titleField;
    QString m_before;
    QString m_after;
};
