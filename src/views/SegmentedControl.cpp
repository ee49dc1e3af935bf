/*
 * Lays out the buttons in a horizontal box with no margins or spacing, so they touch, followed by
 * one stretch.
 */
#include "views/SegmentedControl.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
}

QToolButton* SegmentedControl::addSegment(QAction* action)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAccessibleName(action->text());
    // Without auto-raise, each segment keeps its button frame.
    button->setAutoRaise(false);
    // The cast relies on the constructor having set a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Before the stretch that keeps the segments together on the left.
    row->insertWidget(int(m_segments.size()), button);
    m_segments.append(button);
    return button;
}
