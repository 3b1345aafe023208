#pragma once

#include <QBitArray>
#include <QString>
#include <QStringView>

// A vertical face is its family's name behind "@", as East Asian families are also listed,
// and draws with that family, each full-width character turned for vertical text: on its
// side, a quarter counter-clockwise, with the face's vertical forms. The others stay upright,
// as they lie on their side in vertical text.
namespace VerticalFace {

inline constexpr QChar Prefix = u'@';

inline bool isVertical(QStringView name)
{
    return name.startsWith(Prefix);
}

// The family a face draws with: the name without its "@".
inline QString baseFamily(const QString& name)
{
    return isVertical(name) ? name.mid(1) : name;
}

// The vertical face of `family`: "@" + family.
inline QString nameOf(const QString& family)
{
    return Prefix + family;
}

// Which characters of `text` the vertical face turns: those that code page 932 writes in two
// bytes.
QBitArray turnedCharacters(const QString& text);

} // namespace VerticalFace
