#pragma once

#include <QByteArray>
#include <QString>

// The preview text file: code page 932 bytes with CR LF breaks and no byte-order mark,
// read whole. In memory a line break is a single "\n", as QPlainTextEdit holds it.
// Its whole-file reading and replacing serve the settings file too.
class TextFile
{
public:
    // The whole file as text: CR LF, lone CR and lone LF each become "\n"; a NUL ends it.
    // Throws Exception when the file cannot be read.
    QString load(const QString& fileName);
    // Writes `text` with CR LF breaks and nothing after its last line. Throws Exception
    // when the file cannot be written; the old file is then left whole.
    void save(const QString& fileName, const QString& text) const;

    // The whole file's bytes; throws Exception when it cannot be read.
    static QByteArray readBytes(const QString& fileName);
    // Replaces the file with `bytes` in one step; throws Exception when it cannot.
    static void writeBytes(const QString& fileName, const QByteArray& bytes);

private:
    // What the last load gave, so that bytes that are no code page 932 survive a save.
    QString m_loadedText;
    QByteArray m_loadedBytes;
};
