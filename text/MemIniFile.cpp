/*
 * Keeps an INI file in memory as ordered sections of ordered lines, held as code page 932 bytes.
 * Parsing fills the sections and indexes them by case-folded name; the getters look up raw bytes
 * through rawValue() and convert them, and the setters replace or append lines through
 * setRawValue(). The indexes hold positions, so sections and lines may be appended or replaced in
 * place but not removed or reordered. Changes reach the disk only when save() rebuilds the text.
 */
#include "MemIniFile.h"

#include "Cp932.h"
#include "TextFile.h"

#include <limits>

namespace {

constexpr QByteArrayView kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool isStripped(char byte)
{
    // Without the cast, bytes from 80 up could be negative as plain char and would be stripped as
    // blanks.
    return static_cast<unsigned char>(byte) <= 32;
}

// Strips codes 0 to 32 from both ends, by characters: the second byte of a double-byte
// character stays even when it is such a code, so what is written reads back the same.
QByteArrayView stripped(QByteArrayView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && isStripped(text[begin])) {
        ++begin;
    }
    qsizetype end = begin;
    // Walks forward because a trail byte cannot be recognised from the end. "a" and a blank end
    // after "a", but 82 20 is kept whole, since 20 follows a lead byte.
    for (qsizetype at = begin; at < text.size();) {
        const bool doubleByte =
            Cp932::isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size();
        at += doubleByte ? 2 : 1;
        if (doubleByte || !isStripped(text[at - 1])) {
            end = at;
        }
    }
    return text.sliced(begin, end - begin);
}

// Trail bytes include "a" to "z", so names are folded with the double-byte rule.
QByteArray matchKey(QByteArrayView name)
{
    // Folding byte by byte would turn 83 61 into 83 41, a different character, and let two names
    // collide.
    return Cp932::upperAscii(name.toByteArray());
}

QByteArray matchKey(const QString& name)
{
    return Cp932::upperAscii(Cp932::encode(name));
}

// The file holds one line per value: a line break would end the value there and turn the
// rest into lines of their own, even a section header.
QByteArray firstLine(QByteArray value)
{
    // Trail bytes in this code page start at 40, so a match here is not half of a character.
    // "a\r\n[X]" is stored as "a".
    for (qsizetype at = 0; at < value.size(); ++at) {
        if (value[at] == '\r' || value[at] == '\n' || value[at] == '\0') {
            value.truncate(at);
            break;
        }
    }
    return value;
}

QByteArray keyLine(QByteArrayView name, QByteArrayView value)
{
    QByteArray line;
    line.reserve(name.size() + 1 + value.size());
    return line.append(name).append('=').append(value);
}

qsizetype hexPrefixLength(QByteArrayView number)
{
    // The two-character prefix has to be tested by itself: "0x1F" starts with "0", which alone
    // marks a decimal number.
    if (number.startsWith("0x") || number.startsWith("0X")) {
        return 2;
    }
    return number.startsWith('$') || number.startsWith('x') || number.startsWith('X') ? 1 : 0;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<qint32> parseHex(QByteArrayView digits)
{
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    quint64 value = 0;
    for (const char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + digit;
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // "$FFFFFFFF" passes and becomes -1; "$100000000" is rejected.
        if (value > std::numeric_limits<quint32>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<qint32>(static_cast<quint32>(value));
}

std::optional<qint32> parseDecimal(QByteArrayView digits, bool negative)
{
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Lets 2147483648 through because it is valid after a minus sign; the check below rejects
        // it when positive.
        if (value > qint64(1) << 31) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<qint32>::max()) {
        return std::nullopt;
    }
    return static_cast<qint32>(value);
}

// Blanks, a sign, then decimal digits; or hexadecimal after "$", "x" or "0x", where the
// sign is ignored and the 32 bits are read as a signed number.
std::optional<qint32> parseInteger(QByteArrayView text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // " -12" gives -12 and "-$10" gives 16, while "- 5" fails because a blank is no digit.
    const QByteArrayView number = text.sliced(at);
    if (const qsizetype prefix = hexPrefixLength(number)) {
        return parseHex(number.sliced(prefix));
    }
    return parseDecimal(number, negative);
}

} // namespace

MemIniFile::MemIniFile(const QString& fileName) : m_fileName(fileName)
{
    // A missing file is no error: the object starts without sections and the getters return their
    // defaults.
    if (TextFile::exists(fileName)) {
        parse(TextFile::readBytes(fileName));
    }
}

MemIniFile::MemIniFile(const QString& fileName, const QByteArray& bytes) : m_fileName(fileName)
{
    parse(bytes);
}

QString MemIniFile::value(const QString& section, const QString& ident,
                          const QString& defaultValue) const
{
    const std::optional<QByteArray> value = rawValue(section, ident);
    return value ? Cp932::decode(*value) : defaultValue;
}

int MemIniFile::intValue(const QString& section, const QString& ident, int defaultValue) const
{
    const std::optional<QByteArray> value = rawValue(section, ident);
    // The default stands in both for a missing key and for text that is no number.
    return value ? parseInteger(*value).value_or(defaultValue) : defaultValue;
}

bool MemIniFile::boolValue(const QString& section, const QString& ident, bool defaultValue) const
{
    const std::optional<QByteArray> value = rawValue(section, ident);
    const std::optional<qint32> number = value ? parseInteger(*value) : std::nullopt;
    // Any number other than 0 counts as true, so "-1" does; a word such as "true" is no number and
    // yields the default.
    return number ? *number != 0 : defaultValue;
}

void MemIniFile::setValue(const QString& section, const QString& ident, const QString& value)
{
    setRawValue(section, ident, firstLine(Cp932::encode(value)));
}

void MemIniFile::setIntValue(const QString& section, const QString& ident, int value)
{
    setRawValue(section, ident, QByteArray::number(value));
}

void MemIniFile::setBoolValue(const QString& section, const QString& ident, bool value)
{
    setRawValue(section, ident, value ? "1" : "0");
}

void MemIniFile::save() const
{
    TextFile::writeBytes(m_fileName, bytes());
}

void MemIniFile::parse(const QByteArray& bytes)
{
    // UTF-16 is no code page 932: its NULs would end the text at once, and a write would
    // lose every value in it. It is not read at all.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        throw TextFile::cannotOpen(m_fileName);
    }
    // A UTF-8 byte-order mark that an editor put first hides no section, and stays.
    m_byteOrderMark = bytes.startsWith(kUtf8ByteOrderMark);
    const QByteArrayView all =
        QByteArrayView(bytes).sliced(m_byteOrderMark ? kUtf8ByteOrderMark.size() : 0);
    const qsizetype nul = all.indexOf('\0');
    const QByteArrayView text = all.first(nul < 0 ? all.size() : nul);
    qsizetype lineStart = 0;
    // Runs one step past the last byte so that a final line without a break is parsed too. In
    // "A=1\r\nB" the break at 3 ends "A=1", the "\n" is skipped, and "B" is parsed at 6.
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] != '\r' && text[at] != '\n') {
            continue;
        }
        parseLine(stripped(text.sliced(lineStart, at - lineStart)));
        if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n') {
            ++at;
        }
        lineStart = at + 1;
    }
}

void MemIniFile::parseLine(QByteArrayView line)
{
    // Blank lines and comments are not stored, so a later save() does not write them back.
    if (line.isEmpty() || line.front() == ';') {
        return;
    }
    // A "]" that is the trail byte of a double-byte character closes no header.
    if (line.front() == '[' && Cp932::endsWithCharacter(line.toByteArray(), ']')) {
        // Both brackets are known to be there, so the length cannot go negative. "[ Show ]" gives
        // "Show" and "[]" an empty name.
        const QByteArrayView name = stripped(line.sliced(1, line.size() - 2));
        // When a name occurs twice, the later section takes over the lookups, while the earlier
        // one stays in the list and is still written.
        m_sectionOfName.insert(matchKey(name), qsizetype(m_sections.size()));
        m_sections.push_back(Section{name.toByteArray(), {}, {}});
        return;
    }
    // Lines ahead of the first header belong to no section and are dropped.
    if (m_sections.empty()) {
        return;
    }
    // The first "=" splits the line, so "a=b=c" is name "a" with value "b=c". A line without one
    // is stored whole and written back in its place.
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) {
        addLine(m_sections.back(), Line{line.toByteArray()});
        return;
    }
    const QByteArrayView name = stripped(line.first(equals));
    const QByteArrayView value = stripped(line.sliced(equals + 1));
    addLine(m_sections.back(), Line{keyLine(name, value), name.size()});
}

void MemIniFile::addLine(Section& section, Line line)
{
    // The position is taken before the line is appended, so it is the new line's own index. For a
    // repeated key the last line wins.
    if (line.nameLength >= 0) {
        section.lineOfKey.insert(matchKey(QByteArrayView(line.text).first(line.nameLength)),
                                 qsizetype(section.lines.size()));
    }
    section.lines.push_back(std::move(line));
}

std::optional<QByteArray> MemIniFile::rawValue(const QString& section, const QString& ident) const
{
    const auto sectionIndex = m_sectionOfName.constFind(matchKey(section));
    if (sectionIndex == m_sectionOfName.cend()) {
        return std::nullopt;
    }
    const Section& found = m_sections[*sectionIndex];
    const auto lineIndex = found.lineOfKey.constFind(matchKey(ident));
    if (lineIndex == found.lineOfKey.cend()) {
        return std::nullopt;
    }
    const Line& line = found.lines[*lineIndex];
    // Skips the name and its "=": "Type=3" has name length 4 and gives "3". "Type=" gives an empty
    // value, which is found and so does not bring in the default.
    return line.text.sliced(line.nameLength + 1);
}

void MemIniFile::setRawValue(const QString& section, const QString& ident, const QByteArray& value)
{
    const QByteArray sectionKey = matchKey(section);
    auto sectionIndex = m_sectionOfName.constFind(sectionKey);
    if (sectionIndex == m_sectionOfName.cend()) {
        // The index is recorded before the push, when the size equals the new section's position.
        // The section goes last, spelled as the caller spells it.
        sectionIndex = m_sectionOfName.insert(sectionKey, qsizetype(m_sections.size()));
        m_sections.push_back(Section{Cp932::encode(section), {}, {}});
    }
    // Taken only after a possible push_back(), which could move the sections and leave an earlier
    // reference dangling.
    Section& target = m_sections[*sectionIndex];
    const QByteArray name = Cp932::encode(ident);
    Line line{keyLine(name, value), name.size()};
    // A line found here is replaced at its old position, so the file's order holds and the index
    // needs no change: both spellings fold to the same key.
    const auto lineIndex = target.lineOfKey.constFind(matchKey(ident));
    if (lineIndex == target.lineOfKey.cend()) {
        addLine(target, std::move(line));
    } else {
        // The program's spelling of the name replaces the file's.
        target.lines[*lineIndex] = std::move(line);
    }
}

QByteArray MemIniFile::bytes() const
{
    QByteArray out = m_byteOrderMark ? kUtf8ByteOrderMark.toByteArray() : QByteArray();
    for (const Section& section : m_sections) {
        out += '[' + section.name + "]\r\n";
        for (const Line& line : section.lines) {
            out += line.text;
            out += "\r\n";
        }
        // Parsing drops blank lines, so this separator does not pile up over repeated loads and
        // saves.
        out += "\r\n";
    }
    return out;
}
