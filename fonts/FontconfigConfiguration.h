#pragma once

#include <chrono>

// Loads fontconfig's configuration and the fonts of its folders on a thread of its own and makes
// it current, waiting at most a bound: a folder that blocks (a FIFO, a hung network mount) never
// stops the caller for good. fontconfig's own rescans, which would load again on whatever
// thread asks for a font, are turned off; whoever wants a rescan calls loadAnew().
namespace FontconfigConfiguration {

inline constexpr std::chrono::seconds DefaultBound{15};

// Answers whether a new configuration became current within `bound`. When it did not, the one
// in force stays; the late one is thrown away once its loading ends.
bool loadAnew(std::chrono::milliseconds bound = DefaultBound);

} // namespace FontconfigConfiguration
