/*
 * Ties the fields of WindowSettings to sections and keys of an ini file through one table, which
 * reading, full writing and writing of changes all walk in the same order. A row holds a pointer
 * to a member; std::visit recovers its type, and that type selects the KeyAccess overload. Writing
 * alters only the MemIniFile passed in, so the caller still has to store its bytes.
 */
#include "WindowSettings.h"

#include "MemIniFile.h"

#include <variant>

namespace {

using Field = std::variant<bool WindowSettings::*, int WindowSettings::*,
                           std::optional<int> WindowSettings::*, QString WindowSettings::*>;

// A field without a row is neither read nor written, yet operator== still compares it. A field of
// a new type also needs an alternative in Field and a read and write overload in KeyAccess.
struct Key
{
    const char* section;
    const char* name;
    Field field;
};

// The order is the file's: a first run writes its sections and keys in this order.
const Key kKeys[] = {
    {"Show", "RowFont", &WindowSettings::showVertical},
    {"Show", "TrueTypeOnly", &WindowSettings::trueTypeOnly},
    {"Show", "Type", &WindowSettings::kindPosition},
    {"Window", "TopMost", &WindowSettings::topMost},
    {"Preview", "MiniPrev", &WindowSettings::sampleText},
    {"Preview", "MiniPrevUseFont", &WindowSettings::sampleUsesFamilyName},
    {"Preview", "PreviewSize", &WindowSettings::previewSize},
};

class KeyAccess
{
public:
    KeyAccess(const char* section, const char* name)
        : m_section(QString::fromLatin1(section)), m_name(QString::fromLatin1(name))
    {
    }

    bool read(const MemIniFile& file, bool fallback) const
    {
        return file.boolValue(m_section, m_name, fallback);
    }
    int read(const MemIniFile& file, int fallback) const
    {
        return file.intValue(m_section, m_name, fallback);
    }
    std::optional<int> read(const MemIniFile& file, std::optional<int> fallback) const
    {
        return file.intValue(m_section, m_name, fallback.value_or(0));
    }
    QString read(const MemIniFile& file, const QString& fallback) const
    {
        return file.value(m_section, m_name, fallback);
    }

    void write(MemIniFile& file, bool value) const { file.setBoolValue(m_section, m_name, value); }
    void write(MemIniFile& file, int value) const { file.setIntValue(m_section, m_name, value); }
    // An empty value leaves the key untouched: a stored 2 stays 2. The inner call passes an int,
    // so it reaches the int overload and does not recurse.
    void write(MemIniFile& file, std::optional<int> value) const
    {
        if (value) {
            write(file, *value);
        }
    }
    void write(MemIniFile& file, const QString& value) const
    {
        file.setValue(m_section, m_name, value);
    }

private:
    QString m_section;
    QString m_name;
};

} // namespace

WindowSettings WindowSettings::read(const MemIniFile& file)
{
    WindowSettings settings;
    for (const Key& key : kKeys) {
        const KeyAccess access(key.section, key.name);
        // The field still holds its default here, which serves as the fallback.
        std::visit([&](auto field) { settings.*field = access.read(file, settings.*field); },
                   key.field);
    }
    return settings;
}

void WindowSettings::write(MemIniFile& file) const
{
    for (const Key& key : kKeys) {
        const KeyAccess access(key.section, key.name);
        std::visit([&](auto field) { access.write(file, this->*field); }, key.field);
    }
}

void WindowSettings::writeChanged(MemIniFile& file, const WindowSettings& before) const
{
    for (const Key& key : kKeys) {
        const KeyAccess access(key.section, key.name);
        std::visit(
            [&](auto field) {
                // With previewSize 12 before and 14 now, 14 replaces whatever the file has; if it
                // is still 12, a 20 in the file stays.
                if (this->*field != before.*field) {
                    access.write(file, this->*field);
                }
            },
            key.field);
    }
}
