#pragma once

#include <QFont>

// The interface font "ＭＳ Ｐゴシック" at a character height in pixels: the desktop's best
// proportional Japanese sans-serif stands in for it (fontconfig's own aliases would send the
// name to a Latin font without kana), and the name is mapped to that family once.
QFont interfaceFont(int pixelHeight, bool bold = false);

// The program's fonts, before its first widget: the installed fonts' configuration loaded on
// a thread of its own (a font folder that blocks cannot hang the start); Qt shown only the
// interface font's faces and the fonts fontconfig falls back to for what they lack (Qt lists its
// fonts at their first use and again whenever the preview gives it a face, and matches each font it
// makes against all of them); and the interface font made the application's (anything laid out in a
// font without Japanese makes Qt search for fallbacks).
void startInterfaceFonts();

// How every text of the program is hinted. Full hinting runs a face's own instructions, and
// some round both edges of a thin stroke to one pixel line (IPA Gothic's "_" vanishes at 8 to
// 20 pixels); FreeType's antialiased rasterizer then draws nothing, having no dropout control.
// Hinting along the vertical alone, as most desktops choose and as the list's samples are
// drawn, keeps every stroke.
inline constexpr QFont::HintingPreference kTextHinting = QFont::PreferVerticalHinting;

inline const QString kInterfaceFontName = QStringLiteral("ＭＳ Ｐゴシック");
