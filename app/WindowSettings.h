#pragma once

#include <QString>

#include <optional>

class MemIniFile;

// What the main window keeps in the settings file between runs, with its defaults.
struct WindowSettings
{
    bool showVertical = false;
    bool trueTypeOnly = false;
    // The checked item's position in the kind menu; none when no kind is checked, which
    // leaves the stored position as it was.
    std::optional<int> kindPosition = 0;
    bool topMost = false;
    QString sampleText = QStringLiteral("ABC abc");
    bool sampleUsesFamilyName = false;
    int previewSize = 12;

    // Missing or unreadable values keep their defaults.
    static WindowSettings read(const MemIniFile& file);
    // Writes every value, in the file's order of sections and keys.
    void write(MemIniFile& file) const;
    // Writes only the values that differ from `before`: over a file that another copy of the
    // program wrote meanwhile, what this copy left as it was keeps the newer value.
    void writeChanged(MemIniFile& file, const WindowSettings& before) const;

    bool operator==(const WindowSettings&) const = default;
};
