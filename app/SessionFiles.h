#pragma once

#include "TextFile.h"

#include <QString>

#include <optional>

struct WindowSettings;

// The two files kept between runs, "Kalmoria.ini" and "Preview.txt", in the folder chosen
// once at start-up: beside the executable, or the user's configuration folder.
class SessionFiles
{
public:
    // `appDir` is the executable's folder.
    explicit SessionFiles(const QString& appDir);

    // Throws Exception when the settings file cannot be read.
    WindowSettings readSettings() const;
    // None when there is no preview file; throws Exception when it cannot be read.
    std::optional<QString> readPreviewText();
    // Makes the folder when needed and writes both files; throws Exception when one fails.
    void save(const WindowSettings& settings, const QString& previewText) const;

private:
    QString settingsFileName() const;
    QString previewFileName() const;

    QString m_folder;
    TextFile m_previewFile;
};
