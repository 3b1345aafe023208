#include "SessionFiles.h"

#include "MemIniFile.h"
#include "SettingsLocation.h"
#include "SpecialFolders.h"
#include "WindowSettings.h"

#include <QFileInfo>

SessionFiles::SessionFiles(const QString& appDir)
    : m_folder(SettingsLocation::settingsFolder(SpecialFolders::withTrailingDelimiter(appDir)))
{
}

WindowSettings SessionFiles::readSettings() const
{
    return WindowSettings::read(MemIniFile(settingsFileName()));
}

std::optional<QString> SessionFiles::readPreviewText()
{
    if (!QFileInfo::exists(previewFileName())) {
        return std::nullopt;
    }
    return m_previewFile.load(previewFileName());
}

void SessionFiles::save(const WindowSettings& settings, const QString& previewText) const
{
    SettingsLocation::makeSettingsFolder(m_folder);
    MemIniFile file(settingsFileName());
    settings.write(file);
    file.updateFile();
    m_previewFile.save(previewFileName(), previewText);
}

QString SessionFiles::settingsFileName() const
{
    return m_folder + QStringLiteral("Kalmoria.ini");
}

QString SessionFiles::previewFileName() const
{
    return m_folder + QStringLiteral("Preview.txt");
}
