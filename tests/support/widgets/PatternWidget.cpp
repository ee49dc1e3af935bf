/*
 * Keeps a copy of a ScreenPattern and paints the image it gives for the widget's rectangle at the
 * top-left corner; setPattern replaces the pattern and asks for a repaint.
 */
#include "PatternWidget.h"

#include <QPainter>

PatternWidget::PatternWidget(const ScreenPattern& pattern, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), m_pattern(pattern)
{}

void PatternWidget::setPattern(const ScreenPattern& pattern)
{
    m_pattern = pattern;
    update();
}

void PatternWidget::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, m_pattern.image(rect()));
}
