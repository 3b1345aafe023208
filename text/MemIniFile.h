#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// A settings file held whole in memory: read on construction, changed by the
// setters, written back by save(). Code page 932 bytes, CR LF lines; section and
// key names match regardless of the case of their ASCII letters. A UTF-8 byte-order mark is
// passed over and written back; a file that starts with a UTF-16 one cannot be read.
class MemIniFile
{
public:
    // A missing file reads as an empty one; throws Exception when it cannot be read.
    explicit MemIniFile(const QString& fileName);
    // The file as `bytes`, already read; save() writes `fileName`. Throws Exception, as for a
    // file that cannot be read, when `bytes` are UTF-16.
    MemIniFile(const QString& fileName, const QByteArray& bytes);

    QString value(const QString& section, const QString& ident, const QString& defaultValue) const;
    int intValue(const QString& section, const QString& ident, int defaultValue) const;
    bool boolValue(const QString& section, const QString& ident, bool defaultValue) const;

    void setValue(const QString& section, const QString& ident, const QString& value);
    void setIntValue(const QString& section, const QString& ident, int value);
    void setBoolValue(const QString& section, const QString& ident, bool value);

    // What save() writes.
    QByteArray bytes() const;
    // Replaces the file in one step; throws Exception when it cannot be written.
    void save() const;

private:
    struct Line
    {
        QByteArray text;
        qsizetype nameLength = -1; // -1: a line without "=", which names no key
    };
    struct Section
    {
        QByteArray name;
        std::vector<Line> lines;
        QHash<QByteArray, qsizetype> lineOfKey; // last line of each upper-cased name
    };

    void parse(const QByteArray& bytes);
    void parseLine(QByteArrayView line);
    void addLine(Section& section, Line line);
    std::optional<QByteArray> rawValue(const QString& section, const QString& ident) const;
    void setRawValue(const QString& section, const QString& ident, const QByteArray& value);

    QString m_fileName;
    bool m_byteOrderMark = false; // UTF-8's, before the first line
    std::vector<Section> m_sections;
    QHash<QByteArray, qsizetype> m_sectionOfName; // last section of each upper-cased name
};
