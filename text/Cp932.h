#pragma once

#include <QByteArray>
#include <QString>

// Code page 932 (Windows Japanese) at the program's file boundary, and the byte rules
// that only make sense on its double-byte text.
namespace Cp932 {

// Characters that code page 932 cannot hold become "?".
QByteArray encode(const QString& text);
// Bytes that are not valid code page 932 become U+FFFD.
QString decode(const QByteArray& bytes);
// The text as it comes back from a code page 932 file: unmappable characters become "?".
QString restrictToRepertoire(const QString& text);

bool isLeadByte(unsigned char byte);
// True when the last character of `text` is the single-byte character `c`; the trail
// byte of a double-byte character never counts, even when it equals `c`.
bool endsWithCharacter(const QByteArray& text, char c);
// Upper-cases "a" to "z" only, leaving every byte of a double-byte character alone.
QByteArray upperAscii(const QByteArray& text);

} // namespace Cp932
