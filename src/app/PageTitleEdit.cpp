#include "app/PageTitleEdit.h"

#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "model/ProfileText.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {

constexpr int pageTitleEditId = 1;

} // namespace

PageTitleEdit::PageTitleEdit(PageDocument& document, QLineEdit& titleField, const QString& before,
                             const QString& after, QUndoCommand* parent)
    : QUndoCommand(QCoreApplication::translate("PageTitleEdit", "Change Page Title"), parent),
      m_document(document), m_titleField(titleField), m_before(before), m_after(after)
{}

int PageTitleEdit::id() const
{
    return pageTitleEditId;
}

bool PageTitleEdit::mergeWith(const QUndoCommand* other)
{
    m_after = static_cast<const PageTitleEdit*>(other)->m_after;
    // A title typed back as it was leaves nothing to take back; a fresh page's absent title and an empty
    // one are the same to the user.
    setObsolete(m_after == m_before);
    return true;
}

void PageTitleEdit::apply(const QString& title)
{
    const auto profile = m_document.profile();
    if (!profile)
        return;
    profile->setTitle(title);
    m_document.markModified();
    // Setting the text is no typing: the field does not report it as an edit. Text that gives this title
    // (control characters typed into it are left out) stays as the user typed it.
    if (ProfileText::enteredText(m_titleField.text()) != title)
        m_titleField.setText(title);
}
