#include "Cp932.h"

#include <unicode/ucnv.h>

#include <memory>
#include <stdexcept>

namespace Cp932 {
namespace {

struct ConverterCloser
{
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// "windows-31j" is ICU's name for Microsoft's table; "Shift_JIS" and "cp932" pick others.
Converter openConverter()
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open("windows-31j", &status));
    if (U_FAILURE(status)) {
        throw std::runtime_error("ICU has no windows-31j converter");
    }
    // ICU would substitute FC FC, which reads back as a kanji; an ANSI program writes "?".
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    return converter;
}

// One converter per thread: converters carry state and are cheap to keep.
UConverter* converter()
{
    thread_local Converter instance = openConverter();
    ucnv_reset(instance.get());
    return instance.get();
}

} // namespace

QByteArray encode(const QString& text)
{
    if (text.isEmpty()) {
        return {};
    }
    UConverter* cnv = converter();
    QByteArray out(text.size() * ucnv_getMaxCharSize(cnv), Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written =
        ucnv_fromUChars(cnv, out.data(), out.size(), reinterpret_cast<const UChar*>(text.utf16()),
                        text.size(), &status);
    out.resize(U_SUCCESS(status) ? written : 0);
    return out;
}

QString decode(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        return {};
    }
    UConverter* cnv = converter();
    // Each byte yields at most one UTF-16 unit in this code page; leave room regardless.
    QString out(bytes.size() * 2, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written = ucnv_toUChars(cnv, reinterpret_cast<UChar*>(out.data()), out.size(),
                                          bytes.constData(), bytes.size(), &status);
    out.resize(U_SUCCESS(status) ? written : 0);
    return out;
}

QString restrictToRepertoire(const QString& text)
{
    return decode(encode(text));
}

bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool endsWithCharacter(const QByteArray& text, char c)
{
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        last = i;
        if (isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            ++i;
        }
    }
    return last == text.size() - 1 && last >= 0 && text[last] == c;
}

QByteArray upperAscii(const QByteArray& text)
{
    QByteArray out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (isLeadByte(byte)) {
            ++i;
        } else if (byte >= 'a' && byte <= 'z') {
            out[i] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    return out;
}

} // namespace Cp932
