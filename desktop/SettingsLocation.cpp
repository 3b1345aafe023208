#include "SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace SettingsLocation {
namespace {

// Root may write into bin folders of every prefix, and a user into ~/.local/bin; neither is a
// place for one user's settings. An installed copy is told by the menu entry beside its prefix.
bool isInstalledCopy(const QString& appDir)
{
    return QFileInfo::exists(appDir + QStringLiteral("../share/applications/kalmoria.desktop"));
}

// Making a file in a folder takes write and search permission on it; access() also answers
// for a read-only mount, which the mode bits do not show.
bool canMakeFilesIn(const QString& folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kalmoria/");
}

} // namespace

QString settingsFolder(const QString& appDir)
{
    if (canMakeFilesIn(appDir) && !isInstalledCopy(appDir)) {
        return appDir;
    }
    return userConfigFolder();
}

bool makeSettingsFolder(const QString& folder)
{
    return QDir().mkpath(folder);
}

} // namespace SettingsLocation
