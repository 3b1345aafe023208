#pragma once

#include <QString>

// Event sounds of the desktop's sound theme, through libcanberra.
namespace SoundPlayer {

enum class Completion
{
    ReturnAtOnce,
    WaitForEnd
};

// Plays the theme's sound for a sound-naming event id ("dialog-information"). False when
// nothing was played: no such sound, no sound device, or a sound of ours still playing,
// which is never cut off.
bool playEvent(const QString& eventId, Completion completion);

} // namespace SoundPlayer
