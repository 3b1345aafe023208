#pragma once

#include "FamilyFonts.h"

#include <QCache>
#include <QImage>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QHeaderView;

// Draws the font list's rows: the family name in the list's font and beside it a sample in
// the family itself, in columns that follow the sections of the list's header.
class FontListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int ItemHeight = 24;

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

    FamilyFonts& familyFonts() { return m_familyFonts; }

private:
    // A drawn sample, as pixels: what makes it look the way it does.
    struct SampleKey
    {
        QString family;
        quint8 charset;
        QString text;
        QFont font;
        QSize size;
        QRgb pen;
        QRgb background;
        bool operator==(const SampleKey&) const = default;
        friend size_t qHash(const SampleKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.family, key.charset, key.text, key.font, key.size.width(),
                              key.size.height(), key.pen, key.background);
        }
    };

    QRect sectionColumn(int section, const QRect& row) const;
    void drawSample(QPainter& canvas, const QRect& column, const QString& family, quint8 charset,
                    const QString& text, const QColor& background) const;

    const QHeaderView* m_header;
    QString m_sampleText;
    bool m_sampleUsesFamilyName = false;
    // Painting is const, but the family fonts are made on first use.
    mutable FamilyFonts m_familyFonts;
    // Samples drawn once and copied after: a family's first sample costs Qt a search of every
    // installed font, too slow to repeat for each row that scrolls into view. Bounded in
    // bytes, so that a list of ten thousand families keeps its memory.
    mutable QCache<SampleKey, QImage> m_samples;
};
