#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QToolButton;

// A row of joined buttons that reports which segment was clicked.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    // One segment per label; toolTips, when given, name each segment's command for tooltips and
    // accessibility.
    explicit SegmentedControl(const QStringList& labels, const QStringList& toolTips = {},
                              QWidget* parent = nullptr);

    // The segment clicked last, -1 before any click.
    int selectedSegment() const { return m_selectedSegment; }
    QToolButton* segment(int index) const { return m_segments.value(index); }
    int segmentCount() const { return int(m_segments.size()); }

Q_SIGNALS:
    void segmentClicked(int segment);

private:
    QList<QToolButton*> m_segments;
    int m_selectedSegment = -1;
};
