#pragma once

#include "SampleRenderThread.h"
#include "SampleRenderer.h"

#include <QCache>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QHeaderView;

// Draws the font list's rows: the family name in the list's font and beside it a sample in
// the family itself, drawn from its font file, in columns that follow the sections of the
// list's header. Each text is cut at the edges of its cell.
class FontListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int ItemHeight = 24;

    // The header's sections: an empty one, then the columns the rows are drawn in.
    enum Section
    {
        LeadSection = 0,
        NameSection = 1,
        SampleSection = 2,
    };

    FontListDelegate(const QHeaderView* header, QObject* parent = nullptr);

    // The sample text, or each family's own name as its sample when `useFamilyName` is true.
    // Nothing is drawn in the sample column until this is called.
    void setSample(const QString& text, bool useFamilyName);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Row `row` of `view`, drawn into `rect`.
    void drawRow(QPainter& canvas, const QAbstractItemView& view, int row, const QRect& rect,
                 bool selected) const;

    // The rows a page above and a page below what `view` shows, drawn ahead on a thread of
    // their own, the side the list last moved to first: a held key finds them ready. At an
    // end of the list, the other end's page stands for the side that has no rows.
    void prepareRowsAround(const QAbstractItemView& view);

    // The dotted frame of a focused row, made by inverting every other pixel along `rect`:
    // drawn twice over the same pixels it leaves nothing.
    static void drawFocusRect(QPainter& painter, const QRect& rect);

    const SampleRenderer& sampleRenderer() const { return m_renderer; }

private:
    QRect sectionColumn(int section, const QRect& row) const;
    // The sample of the row at `index` in `column`, drawn with `font` on `device` in `pen`.
    SampleRequest sampleOf(const QModelIndex& index, const QRect& column, const QFont& font,
                           const QPaintDevice* device, QRgb pen) const;
    void drawSample(QPainter& canvas, const QRect& column, const SampleRequest& sample,
                    QRgb otherPen) const;
    SampleLine keptInOtherPen(SampleRequest sample, QRgb otherPen) const;
    void keep(const SampleRequest& sample, const SampleLine& line) const;

    const QHeaderView* m_header;
    QString m_sampleText;
    bool m_sampleUsesFamilyName = false;
    // Painting is const, but faces are opened on first use.
    mutable SampleRenderer m_renderer;
    // Samples drawn once and drawn again from their pixels: the faces of a long list do not
    // all stay open, and opening one again costs more than the copy. Bounded in bytes, so
    // that a list of ten thousand families keeps its memory.
    mutable QCache<SampleRequest, SampleLine> m_samples;
    SampleRenderThread* m_ahead;
    int m_preparedTop = 0; // the first row shown when rows were last prepared
};
