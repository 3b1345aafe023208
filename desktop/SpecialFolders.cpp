#include "SpecialFolders.h"

#include "Cp932.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace SpecialFolders {
namespace {

constexpr char PathDelimiter = '/';

struct Folder
{
    int csidl;
    QStandardPaths::StandardLocation location;
};

constexpr Folder Folders[] = {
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
    return QFileInfo(userFonts).isDir() ? userFonts : QStringLiteral("/usr/share/fonts");
}

// Without a trailing "/"; empty for a folder this desktop does not have.
QString folderPath(int csidl)
{
    if (csidl == CSIDL_FONTS) {
        return fontFolder();
    }
    for (const Folder& folder : Folders) {
        if (folder.csidl == csidl) {
            return QStandardPaths::writableLocation(folder.location);
        }
    }
    return {};
}

} // namespace

QString path(int csidl)
{
    return withTrailingDelimiter(folderPath(csidl));
}

QString withTrailingDelimiter(const QString& text)
{
    if (Cp932::endsWithCharacter(Cp932::encode(text), PathDelimiter)) {
        return text;
    }
    return text + QLatin1Char(PathDelimiter);
}

} // namespace SpecialFolders
