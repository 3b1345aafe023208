#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where "Kalmoria.ini" and "Preview.txt" live. A copy of the program in a folder of its own
// keeps them beside itself; an installed copy, or one in a folder the user may not write,
// keeps them in the user's configuration folder.
namespace SettingsLocation {

// The running executable's folder, ending in "/", found by the bytes the system gives for it.
// None when Qt cannot name it: a folder name that is not valid in the file name encoding
// (UTF-8), such as a Shift_JIS name unpacked from an archive, would come back as another path.
std::optional<QString> executableFolder();

// The folder for both files, ending in "/". appDir is the executable's folder, ending in "/".
// It is the answer when the user can make files there and it is not the bin folder of an
// installed prefix; otherwise userConfigFolder(). Makes nothing.
QString settingsFolder(const QString& appDir);

// The folders to read the files from, the first that has a file winning: the settings
// folder, then, for a copy that is not installed but may not write its own folder, that
// folder, which may hold the user's files.
QStringList readFolders(const QString& appDir);

// $XDG_CONFIG_HOME/Kalmoria/ (when absolute), else ~/.config/Kalmoria/, with the home folder
// from $HOME or, when that is unset, from the user database. Empty when neither knows one.
QString userConfigFolder();

} // namespace SettingsLocation
