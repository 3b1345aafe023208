#pragma once

#include "Exception.h"
#include "FolderHandle.h"

#include <QByteArray>
#include <QString>

// A file larger than its reader takes; the message is that of a file that cannot be opened.
class FileTooLarge : public Exception
{
public:
    using Exception::Exception;
};

// The preview text file: code page 932 bytes with CR LF breaks and no byte-order mark,
// read whole. In memory a line break is a single "\n", as QPlainTextEdit holds it.
// Its whole-file reading and replacing serve every file the program keeps.
class TextFile
{
public:
    // The most either file may hold: more is no settings or preview text, and would keep the
    // window from coming up while it is read and laid out (8 MB of text takes 0.6-0.8 s, under
    // load 2.3 s; 200 MB took 52 s: bench/bench_preview_size).
    static constexpr qint64 MaximumSize = 8 * 1024 * 1024;

    // The whole file as text (see textOf). Throws Exception when the file cannot be read.
    QString load(const QString& fileName);
    // Writes `text` with CR LF breaks and nothing after its last line. Throws Exception
    // when the file cannot be written; the old file is then left whole.
    void save(const QString& fileName, const QString& text) const;

    // CR LF, lone CR and lone LF each become "\n"; a NUL ends the text.
    static QString textOf(const QByteArray& bytes);
    // Code page 932 with CR LF breaks.
    static QByteArray bytesOf(const QString& text);

    // What a file that cannot be read is reported as.
    static Exception cannotOpen(const QString& fileName);

    // The rules every kept file follows (this one, the settings file, the remembered font
    // list), given the folder opened at start-up and the file's name in it: only regular files
    // are read or replaced, so that a FIFO, a device or a link to one is never opened or
    // replaced. A link is followed only where the folder it lies in allows
    // (FolderHandle::linkRule), to a regular file; root in a user's folder is led nowhere.

    // True when anything has that name, even a link to nothing.
    static bool exists(const FolderHandle& folder, const QString& name);
    // The file's bytes. Throws Exception for anything but a regular file and for a file that
    // cannot be read, FileTooLarge for one of more than `maximumSize` bytes, which is not
    // read at all.
    static QByteArray readBytes(const FolderHandle& folder, const QString& name,
                                qint64 maximumSize = MaximumSize);
    // Replaces the regular file in one step, keeping its owner, group and mode; a link to one
    // stays and the file it names is replaced. Makes the file when nothing has the name.
    // Throws Exception, replacing nothing, for anything else that has the name (a link to
    // nothing, a link not followed, a FIFO, a device, a folder), for a file that may not be
    // written or whose mode has no write bit (whoever runs the program) and when the new
    // bytes cannot be written whole.
    static void writeBytes(const FolderHandle& folder, const QString& name,
                           const QByteArray& bytes);
    // Makes a new file; false, writing nothing, when the name is taken. Throws Exception when
    // the file cannot be made.
    static bool createBytes(const FolderHandle& folder, const QString& name,
                            const QByteArray& bytes);

    // The same, the folder opened now from the file's name.
    static bool exists(const QString& fileName);
    static QByteArray readBytes(const QString& fileName, qint64 maximumSize = MaximumSize);
    static void writeBytes(const QString& fileName, const QByteArray& bytes);
    static bool createBytes(const QString& fileName, const QByteArray& bytes);

private:
    // What the last load gave, so that bytes that are no code page 932 survive a save.
    QString m_loadedText;
    QByteArray m_loadedBytes;
};
