#pragma once

#include <QString>

// PlaySoundA's flags, with their Windows values. PlaySystemSound always behaves as
// SND_ALIAS | SND_NODEFAULT | SND_NOSTOP, and adds SND_ASYNC when it does not wait.
constexpr unsigned int SND_ASYNC = 0x0001;
constexpr unsigned int SND_NODEFAULT = 0x0002;
constexpr unsigned int SND_NOSTOP = 0x0010;
constexpr unsigned int SND_ALIAS = 0x00010000;

// Plays the sound the user's desktop gives the system event `alias` ("CCSelect"). True when
// it was played or, without `wait`, started. An event without a sound plays nothing, a sound
// of ours still playing is not cut off (the request is dropped), and a missing device is
// only a false answer.
bool PlaySystemSound(const QString& alias, bool wait);
