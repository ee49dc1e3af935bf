#include "views/SegmentedControl.h"

#include <QHBoxLayout>
#include <QToolButton>

SegmentedControl::SegmentedControl(const QStringList& labels, const QStringList& toolTips, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int index = 0; index < labels.size(); ++index) {
        auto* button = new QToolButton(this);
        button->setText(labels.at(index));
        button->setToolTip(toolTips.value(index));
        button->setAccessibleName(toolTips.value(index, labels.at(index)));
        button->setAutoRaise(false);
        connect(button, &QToolButton::clicked, this, [this, index] {
            m_selectedSegment = index;
            Q_EMIT segmentClicked(index);
        });
        layout->addWidget(button);
        m_segments.append(button);
    }
    layout->addStretch();
}
