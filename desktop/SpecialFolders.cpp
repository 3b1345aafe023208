#include "SpecialFolders.h"

#include "Cp932.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace SpecialFolders {
namespace {

constexpr char PathDelimiter = '/';

struct Location
{
    Folder folder;
    QStandardPaths::StandardLocation location;
};

constexpr Location Locations[] = {
    {Desktop, QStandardPaths::DesktopLocation},
    {DesktopDirectory, QStandardPaths::DesktopLocation},
    {Documents, QStandardPaths::DocumentsLocation},
    {Music, QStandardPaths::MusicLocation},
    {Videos, QStandardPaths::MoviesLocation},
    {Pictures, QStandardPaths::PicturesLocation},
    {Profile, QStandardPaths::HomeLocation},
    {AppData, QStandardPaths::GenericConfigLocation},
    {LocalAppData, QStandardPaths::GenericDataLocation},
    {InternetCache, QStandardPaths::GenericCacheLocation},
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
QString folderPath(Folder folder)
{
    if (folder == Fonts) {
        return fontFolder();
    }
    for (const Location& location : Locations) {
        if (location.folder == folder) {
            return QStandardPaths::writableLocation(location.location);
        }
    }
    return {};
}

} // namespace

QString path(Folder folder)
{
    return withTrailingDelimiter(folderPath(folder));
}

QString withTrailingDelimiter(const QString& text)
{
    if (Cp932::endsWithCharacter(Cp932::encode(text), PathDelimiter)) {
        return text;
    }
    return text + QLatin1Char(PathDelimiter);
}

} // namespace SpecialFolders
