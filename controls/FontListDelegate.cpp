#include "FontListDelegate.h"

#include "Charsets.h"
#include "FontListModel.h"
#include "VerticalFace.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPainter>

namespace {

// The one-line layout of the list's texts: left, centred vertically, "&" marks a mnemonic.
constexpr int kLineFlags =
    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;

constexpr qsizetype kSampleBytes = 32 * 1024 * 1024;

// The list's character height, which the samples share.
int pixelSizeOf(const QFont& font, const QPaintDevice* device)
{
    if (font.pixelSize() > 0) {
        return font.pixelSize();
    }
    const int dpi = device ? device->logicalDpiY() : 96;
    return qMax(1, qRound(font.pointSizeF() * dpi / 72));
}

// A sample as the list's texts are drawn: "&" underlines the character after it and "&&"
// stands for one ampersand, as in a label.
struct Mnemonics
{
    QString text;
    QBitArray underlined; // by the index in `text`
};

Mnemonics withoutMarks(const QString& marked)
{
    Mnemonics result;
    result.text.reserve(marked.size());
    result.underlined.resize(marked.size());
    bool underline = false;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        if (marked[i] == u'&' && !underline) {
            if (i + 1 < marked.size() && marked[i + 1] == u'&') {
                ++i; // "&&" is one ampersand
            } else {
                underline = true;
                continue;
            }
        }
        result.underlined.setBit(result.text.size(), underline);
        result.text += marked[i];
        underline = false;
    }
    result.underlined.resize(result.text.size());
    return result;
}

// The text colour of a row, selected or not.
const QColor& penOf(const QPalette& palette, bool selected)
{
    return palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
}

} // namespace

FontListDelegate::FontListDelegate(const QHeaderView* header, QObject* parent)
    : QStyledItemDelegate(parent), m_header(header), m_samples(kSampleBytes),
      m_ahead(new SampleRenderThread(this))
{
    connect(m_ahead, &SampleRenderThread::rendered, this, &FontListDelegate::keep);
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
    canvas.setPen(penOf(palette, selected));
    if (selected) {
        drawFocusRect(canvas, rect);
    }
    const QRect nameColumn = sectionColumn(NameSection, rect);
    if (!nameColumn.isEmpty()) {
        // Qt cuts a text only where its layout says it overflows, and marks stacked on one
        // character or control characters overflow without it saying so.
        canvas.save();
        canvas.setClipRect(nameColumn, Qt::IntersectClip);
        canvas.drawText(nameColumn, kLineFlags, name);
        canvas.restore();
    }
    const QRect sampleColumn = sectionColumn(SampleSection, rect);
    if (!sampleColumn.isEmpty()) {
        drawSample(canvas, sampleColumn,
                   sampleOf(index, sampleColumn, canvas.font(), canvas.device(),
                            penOf(palette, selected).rgba()),
                   penOf(palette, !selected).rgba());
    }
    canvas.restore();
}

SampleRequest FontListDelegate::sampleOf(const QModelIndex& index, const QRect& column,
                                         const QFont& font, const QPaintDevice* device,
                                         QRgb pen) const
{
    const QString name = index.data().toString();
    SampleRequest sample;
    sample.face = index.data(FontListModel::SampleFaceRole).value<SampleFace>();
    sample.style.pixelSize = pixelSizeOf(font, device);
    sample.style.devicePixelRatio = device ? device->devicePixelRatioF() : 1.0;
    sample.style.pen = pen;
    sample.style.vertical = VerticalFace::isVertical(name);
    sample.style.symbol = index.data(FontListModel::CharsetRole).toUInt() == SYMBOL_CHARSET;
    sample.size = column.size();
    // A long sample text is neither hashed nor kept whole for each row.
    const QString shown = SampleRenderer::shownPart(m_sampleUsesFamilyName ? name : m_sampleText,
                                                    sample.style, column.width());
    Mnemonics line = withoutMarks(shown);
    sample.text = std::move(line.text);
    sample.underlined = std::move(line.underlined);
    return sample;
}

void FontListDelegate::drawSample(QPainter& canvas, const QRect& column,
                                  const SampleRequest& sample, QRgb otherPen) const
{
    if (const SampleLine* kept = m_samples.object(sample)) {
        SampleRenderer::draw(canvas, column, *kept);
        return;
    }
    SampleLine drawn = keptInOtherPen(sample, otherPen);
    if (drawn.isNull()) {
        drawn = m_renderer.render(sample.face, sample.style, sample.size, sample.text,
                                  sample.underlined);
    }
    SampleRenderer::draw(canvas, column, drawn);
    keep(sample, drawn);
}

// A row selected or let go shows the line it showed in the other pen: no face is opened.
SampleLine FontListDelegate::keptInOtherPen(SampleRequest sample, QRgb otherPen) const
{
    const QRgb pen = sample.style.pen;
    sample.style.pen = otherPen;
    const SampleLine* kept = m_samples.object(sample);
    return kept ? SampleRenderer::inPen(*kept, pen) : SampleLine{};
}

void FontListDelegate::keep(const SampleRequest& sample, const SampleLine& line) const
{
    if (!m_samples.contains(sample)) {
        const qsizetype bytes = line.ink.sizeInBytes() + line.coverage.sizeInBytes();
        m_samples.insert(sample, new SampleLine(line), qMax<qsizetype>(1, bytes));
    }
}

void FontListDelegate::prepareRowsAround(const QAbstractItemView& view)
{
    const QModelIndex root = view.rootIndex();
    const int top = view.indexAt(QPoint(0, 0)).row();
    const int count = view.model()->rowCount(root);
    if (top < 0 || (!m_sampleUsesFamilyName && m_sampleText.isEmpty())) {
        return;
    }
    const int page = view.viewport()->height() / ItemHeight + 1;
    const int step = top >= m_preparedTop ? 1 : -1; // towards where the list last moved
    m_preparedTop = top;
    QList<SampleRequest> samples;
    const QRgb pen = penOf(view.palette(), false).rgba();
    const auto prepare = [&](int row) {
        if (row < 0 || row >= count) {
            return;
        }
        const QModelIndex index = view.model()->index(row, 0, root);
        const QRect column = sectionColumn(SampleSection, view.visualRect(index));
        if (column.isEmpty()) {
            return;
        }
        SampleRequest sample = sampleOf(index, column, view.font(), view.viewport(), pen);
        if (!m_samples.contains(sample)) {
            samples << std::move(sample);
        }
    };
    // At an end of the list the rows behind it are those of the other end, where one key goes.
    const int above = top > 0 ? top - 1 : count - 1;
    const int below = top + page < count ? top + page : 0;
    for (int row = 0; row < page; ++row) {
        prepare(step > 0 ? below + row : above - row);
    }
    for (int row = 0; row < page; ++row) {
        prepare(step > 0 ? above - row : below + row);
    }
    m_ahead->render(std::move(samples));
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
