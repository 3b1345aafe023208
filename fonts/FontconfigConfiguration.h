#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

struct _FcConfig; // fontconfig's FcConfig

// Two fontconfig configurations: the installed fonts', which the font list is made from, and
// the current one, which Qt lists and matches its fonts in. Qt lists every font of the current
// configuration at its first use of fonts and again whenever a font is added to it (the
// preview adds one per family), and matches every font it makes against all of them: with
// thousands of fonts installed, each costs a large part of a second. Qt is therefore shown only
// the fonts it draws the program's own texts with (narrowCurrentTo); the preview gives it each
// family's face itself.
//
// Both are loaded on a thread of their own, waiting at most a bound: a folder that blocks (a
// FIFO, a hung network mount) never stops the caller for good. fontconfig's own rescans, which
// would load again on whatever thread asks for a font, are turned off; whoever wants a rescan
// calls loadAnew().
namespace FontconfigConfiguration {

inline constexpr std::chrono::seconds DefaultBound{15};

// Loads the installed fonts' configuration anew; returns whether it was loaded within
// `bound`. When it was not, the one in force stays; the late one is thrown away once its
// loading ends.
bool loadAnew(std::chrono::milliseconds bound = DefaultBound);

// The installed fonts' configuration, referenced for the caller (FcConfigDestroy() when done):
// the one loadAnew() loaded last, or fontconfig's current one when it has loaded none.
_FcConfig* installed();

// Makes the current configuration the installed one's rules with only the fonts of `files`,
// which may lie anywhere below its font folders or in `folder`, added to them. When that
// configuration cannot be loaded within `bound`, or its fonts lack a character of `texts`, the
// installed configuration itself becomes current. Returns whether the narrowed one did.
bool narrowCurrentTo(const QList<QByteArray>& files, const QByteArray& folder, const QString& texts,
                     std::chrono::milliseconds bound = DefaultBound);

} // namespace FontconfigConfiguration
