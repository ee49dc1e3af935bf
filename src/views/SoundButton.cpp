#include "views/SoundButton.h"

SoundButton::SoundButton(const QString& title, QWidget* parent) : QPushButton(title, parent)
{
    // Connected here, before any caller can connect, so the sound starts ahead of what the click does.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_sound)
            m_sound->play();
    });
}
