#include "VerticalFace.h"

#include "Cp932.h"

namespace VerticalFace {

// Each character, a surrogate pair too, is one byte or two in code page 932 ("?" for one
// that the code page lacks), so the encoded bytes are walked beside the characters.
QBitArray turnedCharacters(const QString& text)
{
    const QByteArray bytes = Cp932::encode(text);
    QBitArray turned(text.size());
    qsizetype b = 0;
    for (qsizetype i = 0; i < text.size() && b < bytes.size(); ++i, ++b) {
        if (Cp932::isLeadByte(uchar(bytes[b])) && b + 1 < bytes.size()) {
            turned.setBit(i);
            ++b;
        } else if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
                   text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
    }
    return turned;
}

} // namespace VerticalFace
