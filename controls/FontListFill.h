#pragma once

#include "KindFilter.h"

class FontListModel;
struct FontReport;

// Fills the font list anew from an enumeration's reports: what the filter lets through, each
// name once (letter case ignored; the first report's character set stays). The rows are sorted
// and shown once, when the fill ends, even when it ends by an exception.
class FontListFill
{
public:
    FontListFill(FontListModel& rows, const KindFilter& filter);
    ~FontListFill();
    FontListFill(const FontListFill&) = delete;
    FontListFill& operator=(const FontListFill&) = delete;

    void add(const FontReport& report);

private:
    FontListModel& m_rows;
    KindFilter m_filter;
};
