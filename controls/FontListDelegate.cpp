#include "FontListDelegate.h"

#include "FontListModel.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

// The one-line layout of the list's texts: left, centred vertically, "&" marks a mnemonic.
constexpr int kLineFlags =
    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;

constexpr qsizetype kSampleBytes = 32 * 1024 * 1024;

// The format the canvas draws into, when it is one that a sample can be drawn aside in: the
// same format renders text the same way (subpixel or not).
QImage::Format canvasFormat(QPainter& canvas)
{
    const QPaintDevice* target =
        canvas.paintEngine() ? canvas.paintEngine()->paintDevice() : nullptr;
    if (!target || target->devType() != QInternal::Image) {
        return QImage::Format_Invalid;
    }
    const QImage::Format format = static_cast<const QImage*>(target)->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
               ? format
               : QImage::Format_Invalid;
}

// Pixels drawn aside copy back exactly only onto a plain device, one to one.
bool copiesExactly(QPainter& canvas, const QColor& background)
{
    const QTransform placement = canvas.deviceTransform();
    return canvasFormat(canvas) != QImage::Format_Invalid && background.alpha() == 255 &&
           canvas.opacity() == 1.0 &&
           canvas.compositionMode() == QPainter::CompositionMode_SourceOver &&
           placement.type() <= QTransform::TxTranslate &&
           placement.dx() == std::floor(placement.dx()) &&
           placement.dy() == std::floor(placement.dy()) && canvas.device() &&
           canvas.device()->devicePixelRatioF() == 1.0;
}

// One pen over one background leaves few colours: with a palette the sample takes a quarter
// of the memory and draws back to the same pixels. Fonts with colour glyphs stay as drawn.
QImage compact(const QImage& drawn)
{
    QImage indexed(drawn.size(), QImage::Format_Indexed8);
    QList<QRgb> colours;
    QHash<QRgb, uchar> indexOf;
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < drawn.width(); ++x) {
            auto found = indexOf.constFind(pixels[x]);
            if (found == indexOf.cend()) {
                if (colours.size() == 256) {
                    return drawn;
                }
                found = indexOf.insert(pixels[x], uchar(colours.size()));
                colours.append(pixels[x]);
            }
            out[x] = *found;
        }
    }
    indexed.setColorTable(colours);
    return indexed;
}

} // namespace

FontListDelegate::FontListDelegate(const QHeaderView* header, QObject* parent)
    : QStyledItemDelegate(parent), m_header(header), m_samples(kSampleBytes)
{
}

void FontListDelegate::setSample(const QString& text, bool useFamilyName)
{
    m_sampleText = text;
    m_sampleUsesFamilyName = useFamilyName;
}

void FontListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (!view) {
        return;
    }
    drawRow(*painter, *view, index.row(), option.rect,
            option.state.testFlag(QStyle::State_Selected));
}

// The rows fill the list's width and never ask for more, so the list never scrolls sideways.
QSize FontListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {0, ItemHeight};
}

void FontListDelegate::drawRow(QPainter& canvas, const QAbstractItemView& view, int row,
                               const QRect& rect, bool selected) const
{
    const QModelIndex index = view.model()->index(row, 0, view.rootIndex());
    const QString name = index.data().toString();
    // The system colours do not change with the focus, so neither do these.
    const QPalette& palette = view.palette();
    canvas.save();
    canvas.setFont(view.font());
    canvas.fillRect(
        rect, palette.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base));
    canvas.setPen(
        palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    if (selected) {
        drawFocusRect(canvas, rect);
    }
    const QRect nameColumn = sectionColumn(1, rect);
    if (!nameColumn.isEmpty()) {
        canvas.drawText(nameColumn, kLineFlags, name);
    }
    const QRect sampleColumn = sectionColumn(2, rect);
    if (!sampleColumn.isEmpty()) {
        const auto charset = quint8(index.data(FontListModel::CharsetRole).toUInt());
        const QString& sample = m_sampleUsesFamilyName ? name : m_sampleText;
        // A selected row's focus frame runs under its sample: it is drawn afresh.
        if (selected) {
            m_familyFonts.drawLine(canvas, sampleColumn, name, charset, sample, kLineFlags);
        } else {
            drawSample(canvas, sampleColumn, name, charset, sample,
                       palette.color(QPalette::Active, QPalette::Base));
        }
    }
    canvas.restore();
}

// Over a plain background a sample's pixels can be kept and copied back.
void FontListDelegate::drawSample(QPainter& canvas, const QRect& column, const QString& family,
                                  quint8 charset, const QString& text,
                                  const QColor& background) const
{
    if (!copiesExactly(canvas, background)) {
        m_familyFonts.drawLine(canvas, column, family, charset, text, kLineFlags);
        return;
    }
    SampleKey key{family,           charset,       text,
                  canvas.font(),    column.size(), canvas.pen().color().rgba(),
                  background.rgba()};
    if (const QImage* kept = m_samples.object(key)) {
        canvas.drawImage(column.topLeft(), *kept);
        return;
    }
    QImage drawn(column.size(), canvasFormat(canvas));
    drawn.fill(background);
    QPainter painter(&drawn);
    painter.setFont(canvas.font());
    painter.setPen(canvas.pen());
    m_familyFonts.drawLine(painter, drawn.rect(), family, charset, text, kLineFlags);
    painter.end();
    canvas.drawImage(column.topLeft(), drawn);
    auto* kept = new QImage(compact(drawn));
    m_samples.insert(std::move(key), kept, kept->sizeInBytes());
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
