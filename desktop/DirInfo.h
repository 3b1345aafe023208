#pragma once

#include "DesktopFolders.h"

#include <QString>

// Answers the paths of the desktop's special folders. Holds nothing: make one for a lookup.
class TDirInfo
{
public:
    // The folder's path ending in the path delimiter; the delimiter alone for a folder this
    // desktop does not have.
    QString GetSpecialFolderPath(int csidl) const;
    // `text` ending in the path delimiter, "/" here. The last code page 932 character
    // decides, so a double-byte character whose second byte looks like one does not count.
    static QString AddTrailingBackslash(const QString& text);
};
