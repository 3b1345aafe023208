// Any bytes as the remembered font list, as they come and sealed with the first line and
// checksum that a whole file has, so that the fuzzer reaches the records themselves.
#include "FamilyRecordCache.h"
#include "FuzzTarget.h"

#include <QCryptographicHash>

namespace {

const QByteArray kKey = QByteArrayLiteral("key");

QByteArray sealed(const QByteArray& body)
{
    const QByteArray bytes = QByteArrayLiteral("Kalmoria families 2\n") + body;
    return bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    FamilyRecordCache::decode(bytes, kKey);
    const std::optional<QList<FontFamilyRecord>> families =
        FamilyRecordCache::decode(sealed(bytes), kKey);
    if (families) {
        for (const FontFamilyRecord& family : *families) {
            Fuzz::require(!family.name.isEmpty() && !family.faces.isEmpty(),
                          "every family read has a name and a face");
        }
        // What is read is written so that it reads back the same.
        const QByteArray written = FamilyRecordCache::encode(kKey, *families);
        const std::optional<QList<FontFamilyRecord>> again =
            FamilyRecordCache::decode(written, kKey);
        Fuzz::require(again && FamilyRecordCache::encode(kKey, *again) == written,
                      "records read back as written");
    }
    return 0;
}
