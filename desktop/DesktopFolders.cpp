/*
 * Translates Windows CSIDL numbers into this desktop's folders. specialFolderPath() answers the
 * fonts folder from a check on disk, and the others from a fixed table of Qt locations. A number
 * found in neither gives an empty string.
 */
#include "DesktopFolders.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace DesktopFolders {
namespace {

struct SpecialFolder
{
    int csidl;
    QStandardPaths::StandardLocation location;
};

// Both desktop ids share one location. The Generic locations carry no application name:
// CSIDL_APPDATA gives ~/.config by default, not a folder of this program's own.
constexpr SpecialFolder SpecialFolders[] = {
    {CSIDL_DESKTOP, QStandardPaths::DesktopLocation},
    {CSIDL_DESKTOPDIRECTORY, QStandardPaths::DesktopLocation},
    {CSIDL_PERSONAL, QStandardPaths::DocumentsLocation},
    {CSIDL_MYMUSIC, QStandardPaths::MusicLocation},
    {CSIDL_MYVIDEO, QStandardPaths::MoviesLocation},
    {CSIDL_MYPICTURES, QStandardPaths::PicturesLocation},
    {CSIDL_PROFILE, QStandardPaths::HomeLocation},
    {CSIDL_APPDATA, QStandardPaths::GenericConfigLocation},
    {CSIDL_LOCAL_APPDATA, QStandardPaths::GenericDataLocation},
    {CSIDL_INTERNET_CACHE, QStandardPaths::GenericCacheLocation},
};

// Fonts put in the user's folder are the user's installed fonts; the system folder is what
// every desktop has.
QString fontFolder()
{
    const QString userFonts =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/fonts");
    // Checked at each call, so a user folder created later is picked up.
    return QFileInfo(userFonts).isDir() ? userFonts : QStringLiteral("/usr/share/fonts");
}

} // namespace

QString specialFolderPath(int csidl)
{
    if (csidl == CSIDL_FONTS) {
        return fontFolder();
    }
    for (const SpecialFolder& folder : SpecialFolders) {
        if (folder.csidl == csidl) {
            // Qt only names the folder here; it may not exist yet.
            return QStandardPaths::writableLocation(folder.location);
        }
    }
    return {};
}

} // namespace DesktopFolders
