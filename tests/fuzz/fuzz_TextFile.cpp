// Any bytes as the preview text file: loaded, then saved unedited and saved as edited.
#include "Cp932.h"
#include "FuzzTarget.h"
#include "TextFile.h"

namespace {

// The file as an unedited save must give it back: cut at the first NUL, every CR LF, lone CR
// and lone LF written as CR LF, every other byte as it was, valid code page 932 or not.
QByteArray unchangedSave(const QByteArray& bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += bytes[i];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    const QString input = Fuzz::scratchPath(QStringLiteral("Preview.txt"));
    const QString saved = Fuzz::scratchPath(QStringLiteral("Saved.txt"));
    Fuzz::writeFile(input, bytes);

    TextFile file;
    const QString text = file.load(input);
    Fuzz::require(!text.contains(QLatin1Char('\r')) && !text.contains(QChar()),
                  "a loaded text holds neither CR nor NUL");
    file.save(saved, text);
    Fuzz::require(Fuzz::readFile(saved) == unchangedSave(bytes),
                  "an unedited text is saved as read");

    // A text typed into the pane holds only what the code page has; it survives the file.
    const QString typed = Cp932::restrictToRepertoire(text);
    TextFile editor;
    editor.save(saved, typed);
    TextFile reader;
    Fuzz::require(reader.load(saved) == typed, "an edited text reads back as saved");
    return 0;
}
