#pragma once

#include <QFont>

// The interface font "ＭＳ Ｐゴシック" at a character height in pixels: the desktop's best
// proportional Japanese sans-serif stands in for it (fontconfig's own aliases would send the
// name to a Latin font without kana), and the name is mapped to that family once.
QFont interfaceFont(int pixelHeight, bool bold = false);

inline const QString kInterfaceFontName = QStringLiteral("ＭＳ Ｐゴシック");
