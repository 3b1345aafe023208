#include "Cp932.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <memory>
#include <stdexcept>

namespace Cp932 {
namespace {

struct ConverterCloser
{
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// An unmappable character becomes "?", even one that ICU would drop silently as "default
// ignorable" (soft hyphen, zero-width space, byte order mark).
void writeQuestionMark(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                       UConverterCallbackReason reason, UErrorCode* error)
{
    if (reason > UCNV_IRREGULAR) {
        return; // reset, close or clone: nothing to write
    }
    *error = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, "?", 1, 0, error);
}

// "windows-31j" is ICU's name for Microsoft's table; "Shift_JIS" and "cp932" pick others.
Converter openConverter()
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open("windows-31j", &status));
    if (U_FAILURE(status)) {
        throw std::runtime_error("ICU has no windows-31j converter");
    }
    // ICU would substitute FC FC, which reads back as a kanji; an ANSI program writes "?".
    // With "?" as the substitute, invalid bytes also read as U+FFFD rather than U+001A.
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    ucnv_setFromUCallBack(converter.get(), writeQuestionMark, nullptr, nullptr, nullptr, &status);
    return converter;
}

// ICU opens IBM's variant of the table for every name of this code page, which swaps three
// control codes: bytes 1A, 1C and 7F read as U+001C, U+007F and U+001A. Windows keeps them
// as they are, so the text is put right on the way in and out.
constexpr char16_t IbmControls[3] = {0x001C, 0x007F, 0x001A}; // what bytes 1A, 1C, 7F decode to
constexpr char16_t WindowsControls[3] = {0x001A, 0x001C, 0x007F};

QString withControls(QString text, const char16_t (&from)[3], const char16_t (&to)[3])
{
    for (QChar& unit : text) {
        for (int i = 0; i < 3; ++i) {
            if (unit.unicode() == from[i]) {
                unit = QChar(to[i]);
                break;
            }
        }
    }
    return text;
}

// One converter per thread: converters carry state and are cheap to keep.
UConverter* converter()
{
    thread_local Converter instance = openConverter();
    ucnv_reset(instance.get());
    return instance.get();
}

} // namespace

QByteArray encode(const QString& input)
{
    if (input.isEmpty()) {
        return {};
    }
    const QString text = withControls(input, WindowsControls, IbmControls);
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
    return withControls(out, IbmControls, WindowsControls);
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
