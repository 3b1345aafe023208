/*
 * Holds one model reset open for its lifetime; clear() resets the model by itself, so it runs
 * before the batch begins.
 */
#include "FontListFill.h"

#include "FontEnumeration.h"
#include "FontListModel.h"

FontListFill::FontListFill(FontListModel& rows, const KindFilter& filter)
    : m_rows(rows), m_filter(filter)
{
    m_rows.clear();
    m_rows.beginBatch();
}

FontListFill::~FontListFill()
{
    m_rows.endBatch();
}

void FontListFill::add(const FontReport& report)
{
    if (m_filter.accepts(report)) {
        m_rows.addFamily(report.name, report.charset, report.sample);
    }
}
