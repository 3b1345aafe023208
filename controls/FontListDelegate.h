#pragma once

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

    // The dotted frame of a focused row, made by inverting every other pixel along `rect`:
    // drawn twice over the same pixels it leaves nothing.
    static void drawFocusRect(QPainter& painter, const QRect& rect);

    const SampleRenderer& sampleRenderer() const { return m_renderer; }

private:
    // A drawn sample: what makes it look the way it does.
    struct SampleKey
    {
        SampleFace face;
        QString text;
        QSize size;
        int pixelSize;
        qreal devicePixelRatio;
        QRgb pen;
        bool vertical;
        bool symbol;
        bool operator==(const SampleKey&) const = default;
        friend size_t qHash(const SampleKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.face.file, key.text, key.size.width(), key.size.height(),
                              key.pixelSize, key.devicePixelRatio, key.pen, key.vertical,
                              key.symbol);
        }
    };

    QRect sectionColumn(int section, const QRect& row) const;
    void drawSample(QPainter& canvas, const QRect& column, const SampleFace& face,
                    const SampleStyle& style, const QString& text) const;

    const QHeaderView* m_header;
    QString m_sampleText;
    bool m_sampleUsesFamilyName = false;
    // Painting is const, but faces are opened on first use.
    mutable SampleRenderer m_renderer;
    // Samples drawn once and drawn again from their pixels: the faces of a long list do not
    // all stay open, and opening one again costs more than the copy. Bounded in bytes, so
    // that a list of ten thousand families keeps its memory.
    mutable QCache<SampleKey, SampleLine> m_samples;
};
