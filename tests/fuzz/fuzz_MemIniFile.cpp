// Any bytes as the settings file: every key read in each kind, the program's keys written as
// its close writes them, the file written and read again. UTF-16 is refused whole; a UTF-8
// byte-order mark stays first.
#include "Cp932.h"
#include "Exception.h"
#include "FuzzTarget.h"
#include "MemIniFile.h"

#include <QList>

#include <optional>

namespace {

struct Key
{
    QString section;
    QString ident;
};

struct Values
{
    QString text;
    int number = 0;
    bool flag = false;

    friend bool operator==(const Values&, const Values&) = default;
};

Values valuesOf(const MemIniFile& ini, const Key& key)
{
    return {ini.value(key.section, key.ident, QStringLiteral("(missing)")),
            ini.intValue(key.section, key.ident, -7), ini.boolValue(key.section, key.ident, true)};
}

enum class Kind
{
    Bool,
    Integer,
    Text,
};

struct ProgramKey
{
    Key key;
    Kind kind;
};

const QList<ProgramKey> ProgramKeys = {
    {{QStringLiteral("Show"), QStringLiteral("RowFont")}, Kind::Bool},
    {{QStringLiteral("Show"), QStringLiteral("TrueTypeOnly")}, Kind::Bool},
    {{QStringLiteral("Show"), QStringLiteral("Type")}, Kind::Integer},
    {{QStringLiteral("Window"), QStringLiteral("TopMost")}, Kind::Bool},
    {{QStringLiteral("Preview"), QStringLiteral("MiniPrev")}, Kind::Text},
    {{QStringLiteral("Preview"), QStringLiteral("MiniPrevUseFont")}, Kind::Bool},
    {{QStringLiteral("Preview"), QStringLiteral("PreviewSize")}, Kind::Integer},
};

// The names a reader of the bytes would guess; a guess that names no key reads the default
// before and after, which is as much a property as any other.
QList<Key> keysNamedIn(QByteArray bytes)
{
    QList<Key> keys;
    QString section;
    for (const QByteArray& raw : bytes.replace('\r', '\n').split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            section = Cp932::decode(line.mid(1, line.size() - 2).trimmed());
        } else if (const qsizetype equals = line.indexOf('='); equals > 0) {
            keys.append({section, Cp932::decode(line.left(equals).trimmed())});
        }
    }
    for (const ProgramKey& programKey : ProgramKeys) {
        keys.append(programKey.key);
    }
    return keys;
}

bool sameName(const QString& a, const QString& b)
{
    return Cp932::upperAscii(Cp932::encode(a)) == Cp932::upperAscii(Cp932::encode(b));
}

bool isProgramKey(const Key& key)
{
    for (const ProgramKey& programKey : ProgramKeys) {
        if (sameName(key.section, programKey.key.section) &&
            sameName(key.ident, programKey.key.ident)) {
            return true;
        }
    }
    return false;
}

// A text the user typed: only what the code page holds, made of bytes above the blanks, since
// the file keeps blanks and line breaks only inside a value.
QString typedText(const QByteArray& bytes)
{
    QByteArray visible;
    for (const char byte : bytes.left(64)) {
        if (quint8(byte) > 0x20) {
            visible += byte;
        }
    }
    return Cp932::restrictToRepertoire(Cp932::decode(visible));
}

// Writes each of the program's keys and checks that it reads back, in memory, as written.
void writeLikeTheClose(MemIniFile& ini, const QString& typed)
{
    for (const ProgramKey& programKey : ProgramKeys) {
        const Key& k = programKey.key;
        switch (programKey.kind) {
        case Kind::Bool: {
            const bool value = !ini.boolValue(k.section, k.ident, false);
            ini.setBoolValue(k.section, k.ident, value);
            const Values expected{value ? QStringLiteral("1") : QStringLiteral("0"), value ? 1 : 0,
                                  value};
            Fuzz::require(valuesOf(ini, k) == expected, "a written boolean reads back");
            break;
        }
        case Kind::Integer: {
            const int value = ini.intValue(k.section, k.ident, 12);
            ini.setIntValue(k.section, k.ident, value);
            const Values expected{QString::number(value), value, value != 0};
            Fuzz::require(valuesOf(ini, k) == expected, "a written integer reads back");
            break;
        }
        case Kind::Text:
            ini.setValue(k.section, k.ident, typed);
            Fuzz::require(ini.value(k.section, k.ident, {}) == typed, "a written text reads back");
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    const QString path = Fuzz::scratchPath(QStringLiteral("Kalmoria.ini"));
    const QString again = Fuzz::scratchPath(QStringLiteral("Again.ini"));
    Fuzz::writeFile(path, bytes);

    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    std::optional<MemIniFile> read;
    try {
        read.emplace(path);
    } catch (const Exception&) {
        Fuzz::require(utf16, "only UTF-16 is refused");
        return 0;
    }
    Fuzz::require(!utf16, "UTF-16 is refused");
    MemIniFile& ini = *read;
    const QList<Key> keys = keysNamedIn(bytes);
    QList<Values> before;
    for (const Key& key : keys) {
        before.append(valuesOf(ini, key));
    }
    writeLikeTheClose(ini, typedText(bytes));
    ini.save();

    const MemIniFile written(path);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const Values now = valuesOf(ini, keys[i]);
        if (!isProgramKey(keys[i]) && now != before[i]) {
            Fuzz::fail(
                QStringLiteral("writing changed [%1] %2").arg(keys[i].section, keys[i].ident));
        }
        if (valuesOf(written, keys[i]) != now) {
            Fuzz::fail(QStringLiteral("[%1] %2 reads otherwise from the written file")
                           .arg(keys[i].section, keys[i].ident));
        }
    }
    // A file written once is written again byte for byte, its byte-order mark first as read.
    const QByteArray once = Fuzz::readFile(path);
    const QByteArray mark = "\xEF\xBB\xBF";
    Fuzz::require(once.startsWith(mark) == bytes.startsWith(mark),
                  "a UTF-8 byte-order mark stays, and only one");
    Fuzz::writeFile(again, once);
    MemIniFile(again).save();
    Fuzz::require(Fuzz::readFile(again) == once, "a written file is written again unchanged");
    return 0;
}
