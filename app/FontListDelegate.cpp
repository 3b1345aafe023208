#include "FontListDelegate.h"

#include "FontListModel.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPainter>

namespace {

// The one-line layout of the list's texts: left, centred vertically, "&" marks a mnemonic.
constexpr int kLineFlags =
    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;

} // namespace

FontListDelegate::FontListDelegate(const QHeaderView* header, QObject* parent)
    : QStyledItemDelegate(parent), m_header(header)
{
}

void FontListDelegate::setMiniPreview(const QString& text, bool useFont)
{
    m_miniPrevText = text;
    m_miniPrevUseFont = useFont;
}

void FontListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const auto* list = qobject_cast<const QAbstractItemView*>(option.widget);
    if (!list) {
        return;
    }
    FontListDrawItem(painter, list, index.row(), option.rect,
                     option.state.testFlag(QStyle::State_Selected));
}

// The rows fill the list's width and never ask for more, so the list never scrolls sideways.
QSize FontListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {0, ItemHeight};
}

void FontListDelegate::FontListDrawItem(QPainter* Canvas, const QAbstractItemView* Control,
                                        int Index, const QRect& Rect, bool selected) const
{
    const QModelIndex row = Control->model()->index(Index, 0, Control->rootIndex());
    const QString name = row.data().toString();
    // The system colours do not change with the focus, so neither do these.
    const QPalette& palette = Control->palette();
    Canvas->save();
    Canvas->setFont(Control->font());
    Canvas->fillRect(
        Rect, palette.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base));
    Canvas->setPen(
        palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    if (selected) {
        drawFocusRect(*Canvas, Rect);
    }
    const QRect nameColumn = sectionColumn(1, Rect);
    if (!nameColumn.isEmpty()) {
        Canvas->drawText(nameColumn, kLineFlags, name);
    }
    const QRect sampleColumn = sectionColumn(2, Rect);
    if (!sampleColumn.isEmpty()) {
        m_familyFonts.drawLine(*Canvas, sampleColumn, name,
                               quint8(row.data(FontListModel::CharsetRole).toUInt()),
                               m_miniPrevUseFont ? name : m_miniPrevText, kLineFlags);
    }
    Canvas->restore();
}

void FontListDelegate::drawFocusRect(QPainter& painter, const QRect& rect)
{
    if (rect.isEmpty()) {
        return;
    }
    // White through XOR inverts; the pattern's gaps leave their pixels alone.
    const QBrush dots(Qt::white, Qt::Dense4Pattern);
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Anchored to the row, the dots stay in step when the list scrolls by pixels.
    painter.setBrushOrigin(rect.topLeft());
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), dots);
    if (rect.height() > 1) {
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), dots);
    }
    if (rect.height() > 2) {
        painter.fillRect(QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2), dots);
        if (rect.width() > 1) {
            painter.fillRect(QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2), dots);
        }
    }
    painter.restore();
}

// Section edges measured from the header's left side are x positions within the row.
QRect FontListDelegate::sectionColumn(int section, const QRect& row) const
{
    const QRect column(row.left() + m_header->sectionViewportPosition(section), row.top(),
                       m_header->sectionSize(section), row.height());
    return column.intersected(row);
}
