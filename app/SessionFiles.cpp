#include "SessionFiles.h"

#include "ErrorBoxText.h"
#include "Exception.h"
#include "FolderHandle.h"
#include "MemIniFile.h"
#include "MessageSign.h"
#include "SettingsLocation.h"
#include "SpecialFolders.h"
#include "TextFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

// Qt lays a line out whole, on loading and again on every key typed into it: a line of 64 K
// characters costs 20-30 ms a key (70 ms on a busy machine), one of 256 K 120 ms, one of 1 M
// 0.4 s (bench/bench_preview_size). A text with a longer line is not shown, as one too large
// is not.
constexpr qsizetype kMaximumLineLength = 64 * 1024;

const QString kTooLarge = QStringLiteral("文字列の大きさが メモ の制限を越えました");

bool hasOverlongLine(const QString& text)
{
    for (qsizetype lineStart = 0;;) {
        const qsizetype end = text.indexOf(u'\n', lineStart);
        if ((end < 0 ? text.size() : end) - lineStart > kMaximumLineLength) {
            return true;
        }
        if (end < 0) {
            return false;
        }
        lineStart = end + 1;
    }
}

Exception cannotCreate(const QString& fileName)
{
    return Exception(QStringLiteral("ファイル %1 を作成できません").arg(fileName));
}

} // namespace

bool SaveOutcome::confirmClose() const
{
    for (const QString& note : notes) {
        QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), note,
                        QMessageBox::Ok);
        MessageSign::replaceIcon(&box);
        box.exec();
    }
    if (!failed()) {
        return true;
    }
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                    errorBoxText(errors.join(u'\n')), QMessageBox::Yes | QMessageBox::No);
    MessageSign::replaceIcon(&box);
    box.setInformativeText(
        QStringLiteral("このまま終了すると、保存できなかった内容は失われます。終了しますか?"));
    // Standard buttons, so that they show the desktop's glyphs where its own boxes do.
    QAbstractButton* quit = box.button(QMessageBox::Yes);
    quit->setText(QStringLiteral("はい(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    return box.clickedButton() == quit;
}

void SaveOutcome::print() const
{
    for (const QString& line : notes + errors) {
        std::fprintf(stderr, "kalmoria: %s\n", qUtf8Printable(line));
    }
    std::fflush(stderr);
}

SessionFiles::SessionFiles(const QString& appDir)
{
    const std::optional<QString> programFolder =
        appDir.isEmpty() ? SettingsLocation::executableFolder()
                         : std::optional(SpecialFolders::withTrailingDelimiter(appDir));
    QStringList folders;
    if (programFolder) {
        folders = SettingsLocation::readFolders(*programFolder);
    } else {
        // The files beside such a program cannot be named; writing them anywhere but the
        // user's own folder (as root, "/" once) would scatter the user's settings.
        folders = {SettingsLocation::userConfigFolder()};
        std::fprintf(stderr,
                     "kalmoria: the program's folder has a name that is not valid UTF-8; "
                     "Kalmoria.ini and Preview.txt are kept in %s\n",
                     qUtf8Printable(folders.constFirst()));
    }
    m_folder = std::make_unique<FolderHandle>(folders.constFirst());
    m_programFolder =
        std::make_unique<FolderHandle>(folders.size() > 1 ? folders.constLast() : QString());
    m_settings = keptFile(QStringLiteral("Kalmoria.ini"));
    m_preview = keptFile(QStringLiteral("Preview.txt"));
}

SessionFiles::~SessionFiles() = default;

SessionFiles::KeptFile SessionFiles::keptFile(const QString& name) const
{
    KeptFile file;
    file.name = name;
    file.besideProgram =
        !TextFile::exists(*m_folder, name) && TextFile::exists(*m_programFolder, name);
    return file;
}

std::optional<QByteArray> SessionFiles::current(const KeptFile& file) const
{
    if (TextFile::exists(*m_folder, file.name)) {
        return TextFile::readBytes(*m_folder, file.name);
    }
    if (file.besideProgram && TextFile::exists(*m_programFolder, file.name)) {
        return TextFile::readBytes(*m_programFolder, file.name);
    }
    return std::nullopt;
}

QString SessionFiles::readPath(const KeptFile& file) const
{
    return (file.besideProgram ? *m_programFolder : *m_folder).filePath(file.name);
}

WindowSettings SessionFiles::readSettings()
{
    try {
        m_settings.read = current(m_settings);
        return WindowSettings::read(MemIniFile(readPath(m_settings), m_settings.read.value_or("")));
    } catch (...) {
        m_settings.unreadable = true;
        throw;
    }
}

std::optional<QString> SessionFiles::readPreviewText()
{
    try {
        m_preview.read = current(m_preview);
        if (!m_preview.read) {
            return std::nullopt;
        }
        QString text = TextFile::textOf(*m_preview.read);
        if (hasOverlongLine(text)) {
            throw FileTooLarge(kTooLarge);
        }
        return text;
    } catch (const FileTooLarge&) {
        m_preview.unreadable = true;
        throw Exception(kTooLarge);
    } catch (...) {
        // Whatever kept it from being read (no permission, no memory), the file is not the
        // text the window will show, and must not be replaced by it.
        m_preview.unreadable = true;
        throw;
    }
}

void SessionFiles::startedWith(const WindowSettings& settings, const QString& previewText)
{
    m_shownSettings = settings;
    m_shownText = previewText;
}

SaveOutcome SessionFiles::save(const WindowSettings& settings, const QString& previewText)
{
    SaveOutcome outcome;
    m_folder->make();
    try {
        savePreview(previewText, outcome);
    } catch (const std::exception& error) {
        outcome.errors.append(QString::fromUtf8(error.what()));
    }
    try {
        saveSettings(settings);
    } catch (const std::exception& error) {
        outcome.errors.append(QString::fromUtf8(error.what()));
    }
    return outcome;
}

// An unedited text is written only where there is no file yet. An edited one replaces the
// file when the file is as start-up read it; otherwise that file stays, newer or unreadable,
// and the text goes beside it, so that neither is lost.
void SessionFiles::savePreview(const QString& text, SaveOutcome& outcome)
{
    const bool edited = !m_shownText || text != *m_shownText;
    if (!edited && (m_preview.read || m_preview.unreadable)) {
        return;
    }
    if (m_folder->path().isEmpty()) {
        throw cannotCreate(m_preview.name); // no home folder to keep it in
    }
    bool asRead = !m_preview.unreadable;
    try {
        asRead = asRead && current(m_preview) == m_preview.read;
    } catch (const Exception&) {
        asRead = false; // what is there now cannot be read: it is not ours to replace
    }
    const QByteArray bytes = TextFile::bytesOf(text);
    if (asRead) {
        TextFile::writeBytes(*m_folder, m_preview.name, bytes);
    } else if (edited) {
        const QString beside = writeBeside(bytes);
        outcome.notes.append(
            (m_preview.unreadable
                 ? QStringLiteral(
                       "ファイル %1 は開けなかったため、編集した文章を %2 に保存しました")
                 : QStringLiteral("ファイル %1 はほかで書き換えられていたため、編集した文章を %2 "
                                  "に保存しました"))
                .arg(m_folder->filePath(m_preview.name), m_folder->filePath(beside)));
        m_preview.name = beside;
    } else {
        return; // another copy made the file meanwhile; this one has nothing of its own
    }
    m_preview.besideProgram = false;
    m_preview.read = bytes;
    m_preview.unreadable = false;
    m_shownText = text;
}

// The file is read again, so that what another copy changed meanwhile and what the program
// does not know (other sections and keys) stays. When the file is still as start-up read
// it, every value is written; otherwise only the values the user changed here.
void SessionFiles::saveSettings(const WindowSettings& settings)
{
    const bool edited = !m_shownSettings || settings != *m_shownSettings;
    if (!edited && (m_settings.read || m_settings.unreadable)) {
        return;
    }
    if (m_folder->path().isEmpty()) {
        throw cannotCreate(m_settings.name);
    }
    const std::optional<QByteArray> now = current(m_settings);
    if (m_settings.unreadable && m_settings.read && now == m_settings.read) {
        return; // read but not understood (UTF-16): start-up said so, and the file stays
    }
    const bool asRead = !m_settings.unreadable && now == m_settings.read;
    if (!edited && !asRead) {
        return;
    }
    MemIniFile file(m_folder->filePath(m_settings.name), now.value_or(""));
    if (asRead || !m_shownSettings) {
        settings.write(file);
    } else {
        settings.writeChanged(file, *m_shownSettings);
    }
    TextFile::writeBytes(*m_folder, m_settings.name, file.bytes());
    m_settings.besideProgram = false;
    m_settings.read = file.bytes();
    m_settings.unreadable = false;
    m_shownSettings = settings;
}

// "Preview (1).txt", "Preview (2).txt", ...: the first name nothing has yet.
QString SessionFiles::writeBeside(const QByteArray& bytes) const
{
    for (int n = 1; n <= 1000; ++n) {
        const QString name = QStringLiteral("Preview (%1).txt").arg(n);
        if (TextFile::createBytes(*m_folder, name, bytes)) {
            return name;
        }
    }
    throw cannotCreate(m_folder->filePath(QStringLiteral("Preview (1).txt")));
}
