#pragma once

#include "FontFamilySource.h"

#include <QByteArray>
#include <QHash>

#include <functional>
#include <optional>

// Installed families from fontconfig. The OS/2 code page bits of each face are read once
// per file, face and modification time, so later enumerations open no font file.
class FontconfigFamilySource final : public FontFamilySource
{
public:
    using CodePageReader = std::function<std::optional<quint32>(const QByteArray& path, int face)>;

    FontconfigFamilySource();
    explicit FontconfigFamilySource(CodePageReader reader);

    QList<FontFamilyRecord> families() override;

private:
    struct CachedFile
    {
        qint64 modified = -1;
        quint64 checkedIn = 0; // the enumeration that last compared `modified` with the disk
        QHash<int, std::optional<quint32>> faces;
    };

    std::optional<quint32> codePageRange1(const QByteArray& path, int face);

    CodePageReader m_reader;
    QHash<QByteArray, CachedFile> m_files;
    quint64 m_enumeration = 0;
};
