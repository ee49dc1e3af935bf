#pragma once

#include "ScreenPattern.h"

#include <QWidget>

// A window showing a ScreenPattern from its top-left corner.
class PatternWidget : public QWidget
{
public:
    explicit PatternWidget(const ScreenPattern& pattern, Qt::WindowFlags flags = {});

    const ScreenPattern& pattern() const { return m_pattern; }
    // Shows pattern from the next paint on.
    void setPattern(const ScreenPattern& pattern);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScreenPattern m_pattern;
};
