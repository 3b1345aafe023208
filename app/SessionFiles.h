#pragma once

#include "WindowSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What a save has to tell: the errors, and where a text went that could not go to its file.
struct SaveOutcome
{
    QStringList errors;
    QStringList notes;

    bool failed() const { return !errors.isEmpty(); }
    // In message boxes, for a close that the user asked for: the notes, then the errors in a
    // box that asks whether to end all the same. True when the close may go on: nothing
    // failed, or the user chose to end without what could not be saved.
    bool confirmClose() const;
    // On stderr, for an ending session or a signal, when nobody may be left to answer a box.
    void print() const;
};

// The two files kept between runs, "Kalmoria.ini" and "Preview.txt", in the folder chosen
// once at start-up: beside the executable, or the user's configuration folder. A save
// writes a file only when the window holds something other than it showed after start-up, or
// when there is no file yet; it never writes over a file that could not be read, nor over one
// that another copy of the program changed meanwhile.
class SessionFiles
{
public:
    // `appDir` is the executable's folder; empty for the running executable's own.
    explicit SessionFiles(const QString& appDir);

    // Throws Exception when the settings file cannot be read.
    WindowSettings readSettings();
    // None when there is no preview file; throws Exception when it cannot be read or is too
    // large to show.
    std::optional<QString> readPreviewText();
    // What the window shows once start-up is done, which an unedited close leaves alone.
    void startedWith(const WindowSettings& settings, const QString& previewText);
    // Writes what changed, Preview.txt first; a failure with one file never keeps the other
    // from being saved. The folder is made when needed.
    SaveOutcome save(const WindowSettings& settings, const QString& previewText);

    // Where a close writes each file.
    QString settingsFileName() const { return m_settings.path; }
    QString previewFileName() const { return m_preview.path; }

private:
    struct KeptFile
    {
        QString path;                   // where a save writes it
        QString readPath;               // where start-up found it: `path`, or beside the program
        std::optional<QByteArray> read; // the bytes start-up read; none: there was no file
        bool unreadable = false;        // start-up could not read or understand it: never written over

        // What is there now: none for no file. Throws Exception for what cannot be read.
        std::optional<QByteArray> current() const;
    };

    KeptFile keptFile(const QString& name) const;
    void savePreview(const QString& text, SaveOutcome& outcome);
    void saveSettings(const WindowSettings& settings);
    QString writeBeside(const QByteArray& bytes) const;

    QString m_folder;
    QStringList m_readFolders;
    KeptFile m_settings;
    KeptFile m_preview;
    std::optional<WindowSettings> m_shownSettings;
    std::optional<QString> m_shownText;
};
