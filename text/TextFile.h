#pragma once

#include "Exception.h"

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
// Its whole-file reading and replacing serve the settings file too: both touch regular
// files only, so that a FIFO, a device or a link to one is never opened or replaced.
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
    // True when anything has that name, even a link to nothing.
    static bool exists(const QString& fileName);
    // The bytes of the regular file `fileName`, or of the one its links end at when nobody
    // else could have made the link: the folder is the effective user's own and not writable
    // by all, or root's alone. Throws
    // Exception for anything else and for a file that cannot be read, FileTooLarge for one
    // of more than `maximumSize` bytes, which is not read at all.
    static QByteArray readBytes(const QString& fileName, qint64 maximumSize = MaximumSize);
    // Replaces the regular file in one step, keeping its owner, group and mode; a link to a
    // regular file stays and the file it names is replaced, in a folder whose links are
    // followed (see readBytes). Makes the file when nothing has the name. Throws Exception, replacing
    // nothing, for anything else that has the name (a link to nothing, a link in someone
    // else's folder, a FIFO, a device, a folder), for a file that may not be written or whose
    // mode has no write bit (whoever runs the program) and when the new bytes cannot be
    // written whole.
    static void writeBytes(const QString& fileName, const QByteArray& bytes);
    // Makes a new file; false, writing nothing, when the name is taken. Throws Exception when
    // the file cannot be made.
    static bool createBytes(const QString& fileName, const QByteArray& bytes);

private:
    // What the last load gave, so that bytes that are no code page 932 survive a save.
    QString m_loadedText;
    QByteArray m_loadedBytes;
};
