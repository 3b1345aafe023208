#pragma once

#include <QString>

// The desktop's special folders.
namespace SpecialFolders {

enum Folder
{
    Desktop,
    DesktopDirectory,
    Documents,
    Music,
    Videos,
    Pictures,
    Profile,
    AppData,
    LocalAppData,
    InternetCache,
    Fonts,
    System, // the operating system's own folder, which this desktop does not have
};

// The folder's path from the XDG locations, ending in one "/"; "/" alone for a folder this
// desktop does not have. Fonts is the user's font folder ($XDG_DATA_HOME/fonts) when it
// exists, else the system's.
QString path(Folder folder);

// `text` ending in the path delimiter, "/" here. The last code page 932 character decides, so
// a double-byte character whose second byte looks like one does not count.
QString withTrailingDelimiter(const QString& text);

} // namespace SpecialFolders
