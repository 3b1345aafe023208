#pragma once

#include <QString>

// The Windows shell's numbers for its special folders.
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_MYMUSIC = 0x000d;
constexpr int CSIDL_MYVIDEO = 0x000e;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_FONTS = 0x0014;
constexpr int CSIDL_APPDATA = 0x001a;
constexpr int CSIDL_LOCAL_APPDATA = 0x001c;
constexpr int CSIDL_INTERNET_CACHE = 0x0020;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_PROFILE = 0x0028;

// The desktop's special folders, asked for by those numbers.
namespace SpecialFolders {

// The folder's path from the XDG locations, ending in one "/"; "/" alone for a folder this
// desktop does not have. CSIDL_FONTS is the user's font folder ($XDG_DATA_HOME/fonts) when it
// exists, else the system's.
QString path(int csidl);

// `text` ending in the path delimiter, "/" here. The last code page 932 character decides, so
// a double-byte character whose second byte looks like one does not count.
QString withTrailingDelimiter(const QString& text);

} // namespace SpecialFolders
