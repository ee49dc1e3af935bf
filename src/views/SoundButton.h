#pragma once

#include "desktop/Sound.h"

#include <QPushButton>
#include <memory>

// A push button that plays its sound, when it has one, each time it is clicked, before the click's
// actions run.
class SoundButton : public QPushButton
{
    Q_OBJECT

public:
    explicit SoundButton(const QString& title, QWidget* parent = nullptr);

    std::shared_ptr<const Sound> sound() const { return m_sound; }
    // Null takes the sound away.
    void setSound(std::shared_ptr<const Sound> sound) { m_sound = std::move(sound); }

private:
    std::shared_ptr<const Sound> m_sound;
};
