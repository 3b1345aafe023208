// Any bytes as code page 932, and the same bytes as UTF-16 text to encode.
#include "Cp932.h"
#include "FuzzTarget.h"

#include <cstring>

namespace {

QString utf16Of(const QByteArray& bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), bytes.constData(), size_t(text.size()) * sizeof(QChar));
    return text;
}

void decodeAnyBytes(const QByteArray& bytes)
{
    const QString text = Cp932::decode(bytes);
    // Every byte decodes to something: a text that comes back empty lost the whole file.
    Fuzz::require(text.isEmpty() == bytes.isEmpty(), "bytes decode to some text");
    const QString kept = Cp932::restrictToRepertoire(text);
    Fuzz::require(Cp932::restrictToRepertoire(kept) == kept, "a restricted text is kept whole");
}

void encodeAnyText(const QString& text)
{
    // Lone surrogates included: whatever comes out is code page 932 that reads back to itself.
    const QByteArray bytes = Cp932::encode(text);
    Fuzz::require(Cp932::encode(Cp932::decode(bytes)) == bytes, "encoded bytes read back");
}

void byteRules(const QByteArray& bytes)
{
    const QByteArray upper = Cp932::upperAscii(bytes);
    Fuzz::require(upper.size() == bytes.size(), "upper-casing keeps the length");
    Fuzz::require(Cp932::upperAscii(upper) == upper, "upper-casing twice changes nothing");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        Fuzz::require(upper[i] == bytes[i] ||
                          (bytes[i] >= 'a' && bytes[i] <= 'z' && upper[i] == bytes[i] - 'a' + 'A'),
                      "only the letters a to z change");
    }
    // Nothing to compare with: the address sanitizer watches the bounds.
    Cp932::endsWithCharacter(bytes, '\\');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    decodeAnyBytes(bytes);
    encodeAnyText(utf16Of(bytes));
    byteRules(bytes);
    return 0;
}
