#pragma once

#include "SampleFace.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// The preview's faces as QtFonts hands them to Qt: Qt sees only the fonts of the program's own
// texts, so it is given the face to draw itself, without a search by name among thousands of
// fonts, and from a copy, so that it never maps a file that may change under the program.
namespace ApplicationFonts {

// The largest file copied for Qt, and the most that the copies hold together: the largest
// CJK collections are about 30 MB. Qt reads every copy again whenever one is added or
// removed, so few are kept: the family shown and one or two before it.
inline constexpr qint64 MaximumCopy = 48 * 1024 * 1024;
inline constexpr qint64 MaximumCopies = 32 * 1024 * 1024;

// The family name under which Qt draws exactly `face`: its files are read into memory (only
// its own face of a collection) and given to Qt the first time they are asked for; a file
// larger than MaximumCopy is given as a private copy on disk, or as itself when it cannot be
// rewritten in place (PrivateFontCopies), and Qt maps it. The copies least recently asked for go when they hold more than MaximumCopies (a copy
// on disk counts as its size, so few are kept). Empty when a file cannot be read or copied, or
// without a QGuiApplication.
QString familyOf(const SampleFace& face);

} // namespace ApplicationFonts
