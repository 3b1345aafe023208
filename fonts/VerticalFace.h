#pragma once

#include <QString>
#include <QStringView>

// A vertical face is its family's name behind "@", as East Asian families are also listed,
// and draws with that family, each character turned for vertical text.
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

} // namespace VerticalFace
