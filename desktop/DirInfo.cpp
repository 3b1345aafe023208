/*
 * Makes a special folder's path end in a slash; text already ending in one comes back unchanged,
 * so repeating adds nothing.
 */
#include "DirInfo.h"

#include "Cp932.h"

namespace {

constexpr char PathDelimiter = '/';

} // namespace

QString TDirInfo::GetSpecialFolderPath(int csidl) const
{
    return AddTrailingBackslash(DesktopFolders::specialFolderPath(csidl));
}

QString TDirInfo::AddTrailingBackslash(const QString& text)
{
    if (Cp932::endsWithCharacter(Cp932::encode(text), PathDelimiter)) {
        return text;
    }
    return text + QLatin1Char(PathDelimiter);
}
