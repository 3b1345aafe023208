#include "SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

namespace SettingsLocation {
namespace {

// Root may write into bin folders of every prefix, and a user into ~/.local/bin; neither is a
// place for one user's settings. An installed copy is told by the menu entry beside its prefix.
bool isInstalledCopy(const QString& appDir)
{
    return QFileInfo::exists(appDir + QStringLiteral("../share/applications/kalmoria.desktop"));
}

// Making a file in a folder takes write and search permission on it; faccessat() also returns
// for a read-only mount, which the mode bits do not show.
bool canMakeFilesIn(const QString& folder)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) ==
           0;
}

// As GLib's g_get_home_dir() and Qt's QDir::homePath() do, but never "/" for an unset HOME:
// that would put the settings in /.config.
QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty()) {
        return home;
    }
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir) {
        return QFile::decodeName(user->pw_dir);
    }
    return {};
}

} // namespace

std::optional<QString> executableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || size_t(length) == sizeof path) {
        return std::nullopt;
    }
    QByteArray bytes(path, length);
    bytes.truncate(bytes.lastIndexOf('/') + 1);
    const QString folder = QFile::decodeName(bytes);
    if (bytes.isEmpty() || QFile::encodeName(folder) != bytes) {
        return std::nullopt;
    }
    return folder;
}

QString settingsFolder(const QString& appDir)
{
    if (canMakeFilesIn(appDir) && !isInstalledCopy(appDir)) {
        return appDir;
    }
    return userConfigFolder();
}

QStringList readFolders(const QString& appDir)
{
    const QString folder = settingsFolder(appDir);
    if (folder == appDir || isInstalledCopy(appDir)) {
        return {folder};
    }
    return {folder, appDir};
}

QString userConfigFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config)) {
        const QString home = homeFolder();
        if (home.isEmpty()) {
            return {};
        }
        config = home + QStringLiteral("/.config");
    }
    config = QDir::cleanPath(config);
    return config +
           (config.endsWith(u'/') ? QStringLiteral("Kalmoria/") : QStringLiteral("/Kalmoria/"));
}

} // namespace SettingsLocation
