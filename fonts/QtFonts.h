#pragma once

#include "ApplicationFonts.h"

#include <QFont>

// Everything Qt draws with, decided here alone: the fonts Qt may see, the interface font, the
// preview's face and how every text is hinted.
//
// Qt lists every font of fontconfig's current configuration at its first use of fonts and
// again whenever a font is added (the preview adds one per family), and matches each font it
// makes against all of them: with thousands of fonts installed, each costs a large part of a
// second. So Qt is shown only the interface font's faces and the fonts fontconfig falls back to
// for what they lack, and the preview hands it each family's face itself. Qt's FreeType maps
// the files it draws from, and a mapped file rewritten in place kills the process, so Qt is
// given private copies (PrivateFontCopies) or faces read into memory (ApplicationFonts) of every
// file that someone may rewrite in place.
namespace QtFonts {

inline const QString InterfaceFontName = QStringLiteral("ＭＳ Ｐゴシック");

// How every text is hinted. Full hinting runs a face's own instructions, and some round both
// edges of a thin stroke to one pixel line (IPA Gothic's "_" vanishes at 8 to 20 pixels);
// FreeType's antialiased rasterizer then draws nothing, having no dropout control. Hinting
// along the vertical alone, as most desktops choose and as the list's samples are drawn, keeps
// every stroke.
inline constexpr QFont::HintingPreference Hinting = QFont::PreferVerticalHinting;

// Before the first widget: loads the installed fonts' configuration on a thread of its own (a
// font folder that blocks cannot hang the start), shows Qt the interface's fonts only, and
// makes the interface font the application's (anything laid out in a font without Japanese
// makes Qt search every font for fallbacks). When those fonts cannot draw the interface's own
// texts, Qt is shown every installed font instead, which is slower, stderr says so, and it
// returns false.
bool start();

// The interface font "ＭＳ Ｐゴシック" at a character height in pixels: its stand-in family
// itself, so that Qt never sorts every font for a family that is not installed.
QFont interfaceFont(int pixelHeight, bool bold = false);

// The font that draws `face` alone (no fallback from another font), with no size set: the
// prepared face, which the font list drew the family with, handed to Qt in place of the one it
// held before; without one, or when its file could not be read, the family asked for by name
// ("@" faces by their base family).
QFont faceFont(const QString& face, const ApplicationFonts::PreparedFace& prepared);

} // namespace QtFonts
