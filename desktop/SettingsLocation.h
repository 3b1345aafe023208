#pragma once

#include <QString>

// Where "Kalmoria.ini" and "Preview.txt" live. A copy of the program in a folder of its own
// keeps them beside itself; an installed copy, or one in a folder the user may not write,
// keeps them in the user's configuration folder.
namespace SettingsLocation {

// The folder for both files, ending in "/". appDir is the executable's folder, ending in "/".
// It is the answer when the user can make files there and it is not the bin folder of an
// installed prefix; otherwise $XDG_CONFIG_HOME/Kalmoria/. Makes nothing.
QString settingsFolder(const QString& appDir);

// Makes the folder with its parents, so that the close can write the files into it; true when
// the folder exists afterwards.
bool makeSettingsFolder(const QString& folder);

} // namespace SettingsLocation
