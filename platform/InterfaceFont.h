#pragma once

#include <QFont>

// The interface font "ＭＳ Ｐゴシック" at a character height in pixels. The name is mapped
// once to the desktop's best Japanese sans-serif: fontconfig's own aliases would send it to
// a Latin font without kana.
QFont interfaceFont(int pixelHeight, bool bold = false);

inline const QString kInterfaceFontName = QStringLiteral("ＭＳ Ｐゴシック");
