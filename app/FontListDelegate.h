#pragma once

#include "FamilyFonts.h"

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

    // The sample text, or each family's own name as its sample when `useFont` is true.
    void setMiniPreview(const QString& text, bool useFont);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Row `Index` of `Control`, drawn into `Rect`.
    void FontListDrawItem(QPainter* Canvas, const QAbstractItemView* Control, int Index,
                          const QRect& Rect, bool selected) const;

    // The dotted frame of a focused row, made by inverting every other pixel along `rect`:
    // drawn twice over the same pixels it leaves nothing.
    static void drawFocusRect(QPainter& painter, const QRect& rect);

    FamilyFonts& familyFonts() { return m_familyFonts; }

private:
    QRect sectionColumn(int section, const QRect& row) const;

    const QHeaderView* m_header;
    QString m_miniPrevText = QStringLiteral("ABC abc");
    bool m_miniPrevUseFont = false;
    // Painting is const, but the family fonts are made on first use.
    mutable FamilyFonts m_familyFonts;
};
