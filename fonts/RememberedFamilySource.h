#pragma once

#include "FamilyRecordCache.h"
#include "FontFamilySource.h"

#include <QByteArray>

class FontconfigFamilySource;

// The installed families remembered between runs in a file, and between refreshes in memory:
// read instead of listed while fontconfig's configuration files, font folders and cache
// folders keep their times, and listed anew (and written) once one changed.
class RememberedFamilySource final : public FontFamilySource
{
public:
    // Lists through `source`, which must outlive it, and remembers in the file `path`.
    RememberedFamilySource(FontconfigFamilySource& source, const QString& path);

    QList<FontFamilyRecord> families() override;

    // Reads the remembered families, or when there are none starts the source's read-ahead.
    void prefetch();

private:
    QByteArray currentKey() const;

    FontconfigFamilySource& m_source;
    FamilyRecordCache m_file;
    QByteArray m_key;
    // The records of the last enumeration, or those prefetch() read: a refresh with nothing
    // changed hands them out again, without reading the file.
    QList<FontFamilyRecord> m_families;
};
