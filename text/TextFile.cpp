#include "TextFile.h"

#include "Cp932.h"
#include "Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The text ends at the first NUL, and every CR LF or lone CR becomes LF.
QByteArray normalizedToLf(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    QByteArray text = end < 0 ? bytes : bytes.left(end);
    return text.replace("\r\n", "\n").replace('\r', '\n');
}

Exception cannotOpen(const QString& fileName)
{
    return Exception(
        QStringLiteral("ファイル %1 は開けません").arg(QFileInfo(fileName).absoluteFilePath()));
}

Exception cannotCreate(const QString& fileName)
{
    return Exception(
        QStringLiteral("ファイル %1 を作成できません").arg(QFileInfo(fileName).absoluteFilePath()));
}

} // namespace

QString TextFile::load(const QString& fileName)
{
    // 0x0A is never the trail byte of a double-byte character, so breaks can be
    // rewritten on the bytes.
    const QByteArray lines = normalizedToLf(readBytes(fileName));
    m_loadedText = Cp932::decode(lines);
    m_loadedBytes = QByteArray(lines).replace("\n", "\r\n");
    return m_loadedText;
}

void TextFile::save(const QString& fileName, const QString& text) const
{
    // Unedited text is written as it was read: decoding turned invalid bytes into U+FFFD,
    // and encoding that back would lose them.
    if (text == m_loadedText) {
        writeBytes(fileName, m_loadedBytes);
        return;
    }
    writeBytes(fileName, Cp932::encode(text).replace("\n", "\r\n"));
}

QByteArray TextFile::readBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw cannotOpen(fileName);
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw cannotOpen(fileName);
    }
    return bytes;
}

void TextFile::writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    // commit() ignores a failed flush of its buffer (a disk that fills up half way) and
    // would put the cut file in place (QTBUG-75077, Qt 6.4): flush and check first.
    // Without commit(), the destructor discards the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit()) {
        throw cannotCreate(fileName);
    }
}
