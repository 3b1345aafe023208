#pragma once

#include <QString>

// Event sounds of the desktop's sound theme, asked for by Windows event aliases, through
// libcanberra.
namespace EventSound {

// Plays the sound the user's desktop gives the system event `alias` ("CCSelect"); an alias
// without a freedesktop counterpart is tried as a sound-naming id itself. True when it was
// played or, without `wait`, started. An event without a sound plays nothing, a sound of ours
// still playing is not cut off (the request is dropped), and a missing device is only a false
// answer.
bool play(const QString& alias, bool wait);

} // namespace EventSound
