#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QToolButton;

// A row of joined buttons, one for each action: a segment shows its action's short text, triggers the
// action and follows its enabled state.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    // Adds a segment at the end for action, which is not owned; the action's text names the segment for
    // tooltips and accessibility.
    QToolButton* addSegment(QAction* action);
    QToolButton* segment(int index) const { return m_segments.value(index); }
    int segmentCount() const { return int(m_segments.size()); }

private:
    QList<QToolButton*> m_segments;
};
