#include "desktop/ModalWindowFocus.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

// Whether window lies under modal: modal is one of its transient children, at any depth, or modal blocks
// the whole application.
bool blockedBy(const QWindow* window, const QWindow* modal)
{
    if (modal->modality() == Qt::ApplicationModal)
        return true;
    for (const QWindow* parent = modal->transientParent(); parent != nullptr;
         parent = parent->transientParent())
        if (parent == window)
            return true;
    return false;
}

} // namespace

ModalWindowFocus::ModalWindowFocus(QObject* parent) : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ModalWindowFocus::takeFocusWindow);
}

void ModalWindowFocus::takeFocusWindow(QWindow* focus)
{
    QWindow* modal = QGuiApplication::modalWindow();
    if (focus == nullptr || modal == nullptr || modal == focus || !modal->isVisible() ||
        !blockedBy(focus, modal))
        return;
    modal->requestActivate();
}
