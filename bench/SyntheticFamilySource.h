#pragma once

#include "FontFamilySource.h"

// A fixed list of made-up families, Latin and Japanese names mixed, with the character sets
// real fonts carry, grown until an enumeration reports at least `reports` faces.
class SyntheticFamilySource final : public FontFamilySource
{
public:
    explicit SyntheticFamilySource(int reports);

    QList<FontFamilyRecord> families() override { return m_families; }
    int reports() const { return m_reports; }

private:
    QList<FontFamilyRecord> m_families;
    int m_reports = 0;
};
