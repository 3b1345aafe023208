#pragma once

#include "WindowSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class FolderHandle;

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
// and opened once at start-up: beside the executable, or the user's configuration folder,
// where every later read and write goes, whatever takes the folder's name meanwhile. A save
// writes a file only when the window holds something other than it showed after start-up, or
// when there is no file yet; it never writes over a file that could not be read, nor over one
// that another copy of the program changed meanwhile.
class SessionFiles
{
public:
    // `appDir` is the executable's folder; empty for the running executable's own. The folders
    // are opened here.
    explicit SessionFiles(const QString& appDir);
    ~SessionFiles();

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

private:
    struct KeptFile
    {
        QString name;                   // in the settings folder, where a save writes it
        bool besideProgram = false;     // start-up found it beside the program instead
        std::optional<QByteArray> read; // the bytes start-up read; none: there was no file
        bool unreadable = false; // start-up could not read or understand it: never written over
    };

    KeptFile keptFile(const QString& name) const;
    // What is there now: none for no file. Throws Exception for what cannot be read.
    std::optional<QByteArray> current(const KeptFile& file) const;
    QString readPath(const KeptFile& file) const;
    void savePreview(const QString& text, SaveOutcome& outcome);
    void saveSettings(const WindowSettings& settings);
    QString writeBeside(const QByteArray& bytes) const;

    std::unique_ptr<FolderHandle> m_folder;        // where the files are saved
    std::unique_ptr<FolderHandle> m_programFolder; // read when the settings folder has no file
    KeptFile m_settings;
    KeptFile m_preview;
    std::optional<WindowSettings> m_shownSettings;
    std::optional<QString> m_shownText;
};
