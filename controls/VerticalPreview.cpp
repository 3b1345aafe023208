#include "VerticalPreview.h"

#include "VerticalFace.h"

#include <QBitArray>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// Enough drawn glyphs for a screenful of varied text in two colours.
constexpr qsizetype kMaximumDrawn = 2048;
// Marks the layout formats set here, apart from an input method's: true on turned text.
constexpr int kTurnedProperty = QTextFormat::UserProperty;
// Qt makes items of at most 4096 characters; runs stay well within that.
constexpr qsizetype kMaximumRun = 1024;
// The characters of the shown blocks whose glyphs stay shaped between paints: beyond them
// (a few very long lines), each paint shapes its lines again, as Qt alone would.
constexpr int kMaximumKeptLength = 64 * 1024;
// Advances are measured this large, so that the spacings hold at every size.
constexpr int kMeasuredPixels = 1000;
constexpr qreal kUpright = 0;

char32_t codePointAt(QStringView text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    }
    return text[i].unicode();
}

qsizetype codePoints(QStringView text)
{
    return text.size() -
           std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
}

// A stretch of the layout's text that Qt lays out and shapes on its own.
struct Item
{
    int start;
    int length;
    bool turned;
};

// Characters that Qt lays out as items of their own, whatever surrounds them.
bool standsAlone(char32_t c)
{
    return c == u'\t' || c == QChar::LineSeparator;
}

// Whether Qt begins another item at `c` for its script (its reading of UAX #24): characters of
// no script of their own, and marks, go with what precedes them.
bool startsScript(char32_t c, QChar::Script& current)
{
    const QChar::Script script = QChar::script(c);
    if (script == current || script <= QChar::Script_Common) {
        return false;
    }
    if (current <= QChar::Script_Common) {
        current = script;
        return false;
    }
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
        category == QChar::Mark_Enclosing) {
        return false;
    }
    current = script;
    return true;
}

// The block's text as its layout holds it, with the text being composed in its place.
QString layoutText(const QTextBlock& block)
{
    QString text = block.text();
    const QTextLayout* layout = block.layout();
    if (!layout->preeditAreaText().isEmpty()) {
        text.insert(layout->preeditAreaPosition(), layout->preeditAreaText());
    }
    return text;
}

// The items that Qt lays `text` out in, each turned or upright as the run it lies in: Qt begins
// one at the bounds of each format, where the script changes and around a tab or a line
// separator.
QList<Item> itemsOf(const QString& text, const QList<QTextLayout::FormatRange>& formats)
{
    const int size = int(text.size());
    QBitArray starts(size + 1);
    starts.setBit(size);
    QBitArray turned(size + 1);
    for (const QTextLayout::FormatRange& range : formats) {
        const int from = qBound(0, range.start, size);
        const int to = qBound(0, range.start + range.length, size);
        starts.setBit(from);
        starts.setBit(to);
        if (range.format.boolProperty(kTurnedProperty)) {
            turned.fill(true, from, to);
        }
    }
    QChar::Script script = QChar::Script_Common;
    bool alone = false;
    for (int i = 0; i < size;) {
        const char32_t c = codePointAt(text, i);
        if (startsScript(c, script) || alone || standsAlone(c)) {
            starts.setBit(i);
        }
        alone = standsAlone(c);
        i += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    QList<Item> items;
    int start = 0;
    for (int i = 1; i <= size; ++i) {
        if (starts.testBit(i)) {
            items.append({start, i - start, turned.testBit(start)});
            start = i;
        }
    }
    return items;
}

// The layout's formats that an input method set on the text being composed.
QList<QTextLayout::FormatRange> inputMethodFormats(const QTextLayout& layout)
{
    QList<QTextLayout::FormatRange> formats = layout.formats();
    formats.removeIf([](const QTextLayout::FormatRange& range) {
        return range.format.hasProperty(kTurnedProperty);
    });
    return formats;
}

} // namespace

VerticalPreview::VerticalPreview(QPlainTextEdit* edit) : QObject(edit), m_edit(edit) {}

void VerticalPreview::setFace(const SampleFace& face, int pixelSize)
{
    if (face.isNull()) {
        if (isActive()) {
            turnOff();
        }
        return;
    }
    if (!isActive()) {
        turnOn();
    }
    if (face != m_face || pixelSize != m_pixelSize) {
        m_face = face;
        m_pixelSize = pixelSize;
        m_drawn.clear();
    }
    const QStringList families = m_edit->document()->defaultFont().families();
    if (families != m_families) {
        measure(families);
        formatAll();
    }
}

// Qt's glyphs are drawn in no colour: the runs' formats say so, and the palette for selected
// text, whose colour the selection sets.
void VerticalPreview::turnOn()
{
    m_palette = m_edit->palette();
    QPalette palette = m_palette;
    palette.setColor(QPalette::HighlightedText, Qt::transparent);
    m_edit->setPalette(palette);
    // After the edit's own handlers, which may change what was just typed.
    connect(m_edit->document(), &QTextDocument::contentsChange, this,
            &VerticalPreview::formatChanged);
}

void VerticalPreview::turnOff()
{
    disconnect(m_edit->document(), &QTextDocument::contentsChange, this,
               &VerticalPreview::formatChanged);
    release({}, {});
    m_edit->setPalette(m_palette);
    m_face = {};
    m_families.clear();
    m_drawn.clear();
    QTextDocument* document = m_edit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        block.layout()->setFormats(inputMethodFormats(*block.layout()));
    }
    document->markContentsDirty(0, document->characterCount());
}

// Qt frees a layout's glyphs after laying it out and after painting it, unless they are kept;
// kept for the shown blocks, neither the places read here nor the paints shape their lines
// again. Set before the block is laid out for a paint.
void VerticalPreview::keep(const QTextBlock& block)
{
    m_keptLength += block.length();
    block.layout()->setCacheEnabled(m_keptLength <= kMaximumKeptLength);
}

// The blocks kept at the last paint but not at this one give up their glyphs: laid out anew
// with no lines, they are laid out again when next shown.
void VerticalPreview::release(const QTextBlock& first, const QTextBlock& last)
{
    const int firstShown = first.blockNumber();
    const int lastShown = last.blockNumber();
    for (QTextBlock block = m_keptFrom.block();
         block.isValid() && block.position() <= m_keptTo.position(); block = block.next()) {
        QTextLayout* layout = block.layout();
        const int number = block.blockNumber();
        if ((number < firstShown || number > lastShown) && layout->cacheEnabled()) {
            layout->setCacheEnabled(false);
            layout->beginLayout();
            layout->endLayout();
        }
    }
    m_keptFrom = first.isValid() ? QTextCursor(first) : QTextCursor();
    m_keptTo = last.isValid() ? QTextCursor(last) : QTextCursor();
    m_keptLength = 0;
}

void VerticalPreview::measure(const QStringList& families)
{
    m_families = families;
    QFont font = m_edit->document()->defaultFont();
    font.setPixelSize(kMeasuredPixels);
    m_metrics = QFontMetricsF(font);
    m_spacings.clear();
    m_formats.clear();
}

void VerticalPreview::formatAll()
{
    QTextDocument* document = m_edit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        formatBlock(block);
    }
    document->markContentsDirty(0, document->characterCount());
}

// Called while the document reports the change: it lays the blocks out anew afterwards, with
// their new formats.
void VerticalPreview::formatChanged(int position, int /*removed*/, int added)
{
    const QTextDocument* document = m_edit->document();
    const QTextBlock last = document->findBlock(position + added);
    for (QTextBlock block = document->findBlock(position); block.isValid(); block = block.next()) {
        formatBlock(block);
        if (block == last) {
            break;
        }
    }
}

// The turned characters' advances are the layout's own formats, as a syntax highlighter's,
// set beside the input method's: the document, its undo and what is copied never see them.
// Each run is an item of Qt's layout, so its glyphs are found in the line's glyph runs.
void VerticalPreview::formatBlock(const QTextBlock& block)
{
    QTextLayout* layout = block.layout();
    layout->setFormats(inputMethodFormats(*layout) + runsOf(layoutText(block)));
}

// A run ends where the spacing changes, between turned and upright text and between turned
// characters of different advances, and after kMaximumRun characters.
QList<QTextLayout::FormatRange> VerticalPreview::runsOf(const QString& text)
{
    const QBitArray turned = VerticalFace::turnedCharacters(text);
    QList<QTextLayout::FormatRange> runs;
    qreal spacing = kUpright;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = codePointAt(text, i);
        const qreal next = turned.testBit(i) ? spacingOf(c) : kUpright;
        if (i > start && (next != spacing || i - start >= kMaximumRun)) {
            runs.append(run(int(start), int(i - start), spacing));
            start = i;
        }
        spacing = next;
        i += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    if (start < text.size()) {
        runs.append(run(int(start), int(text.size() - start), spacing));
    }
    return runs;
}

// Letter spacing in percent of a character's own advance gives each turned character an em
// whatever the size, so a wheel notch needs no new formats; kerning would move the ems.
QTextLayout::FormatRange VerticalPreview::run(int start, int length, qreal spacing)
{
    auto found = m_formats.find(spacing);
    if (found == m_formats.end()) {
        QTextCharFormat format;
        format.setForeground(Qt::transparent);
        // An input method's underline, which Qt draws, shows in the text's colour.
        format.setUnderlineColor(m_edit->palette().color(QPalette::Text));
        format.setProperty(kTurnedProperty, spacing != kUpright);
        if (spacing != kUpright) {
            format.setFontLetterSpacingType(QFont::PercentageSpacing);
            format.setFontLetterSpacing(spacing);
            format.setFontKerning(false);
        }
        found = m_formats.insert(spacing, format);
    }
    return {start, length, *found};
}

qreal VerticalPreview::spacingOf(char32_t character)
{
    const auto found = m_spacings.constFind(character);
    if (found != m_spacings.cend()) {
        return *found;
    }
    const qreal advance = m_metrics.horizontalAdvance(QString::fromUcs4(&character, 1));
    return *m_spacings.insert(character, advance > 0 ? 100 * kMeasuredPixels / advance : 100);
}

bool VerticalPreview::Frame::isSelected(int index) const
{
    return index >= selectionStart && index < selectionEnd &&
           !(index >= composingStart && index < composingEnd);
}

void VerticalPreview::placeBlock(const QTextBlock& block, const QPointF& origin,
                                 const QRect& exposed, int selectionStart, int selectionEnd)
{
    const QTextLayout* layout = block.layout();
    const QString text = layoutText(block);
    const int composingStart = layout->preeditAreaPosition();
    const int composingLength = int(layout->preeditAreaText().size());
    const auto inLayout = [&](int position) {
        const int index = position - block.position();
        return composingLength > 0 && index >= composingStart ? index + composingLength : index;
    };
    const Frame frame{exposed, inLayout(selectionStart), inLayout(selectionEnd), composingStart,
                      composingStart + composingLength};

    const QList<Item> items = itemsOf(text, layout->formats());
    const QPointF start = origin + layout->position();
    qsizetype first = 0; // the first item that reaches into the line
    for (int l = 0; l < layout->lineCount(); ++l) {
        const QTextLine line = layout->lineAt(l);
        const int lineStart = line.textStart();
        const int lineEnd = qMin(lineStart + line.textLength(), int(text.size()));
        while (first < items.size() && items[first].start + items[first].length <= lineStart) {
            ++first;
        }
        const Band band{start.x(), int(std::floor(start.y() + line.y())),
                        int(std::ceil(line.height()))};
        if (band.top > exposed.bottom() || band.top + band.height < exposed.top()) {
            continue;
        }
        // Qt gives a glyph run for each item of the line, in order, and none for a tab.
        qsizetype i = first;
        for (const QGlyphRun& glyphs : line.glyphRuns()) {
            while (i < items.size() && items[i].start < lineEnd && text[items[i].start] == u'\t') {
                ++i;
            }
            if (i == items.size() || items[i].start >= lineEnd) {
                break;
            }
            const int from = qMax(items[i].start, lineStart);
            const int to = qMin(items[i].start + items[i].length, lineEnd);
            placeRun(frame, band, glyphs, QStringView(text).mid(from, to - from), from,
                     items[i].turned);
            ++i;
        }
    }
}

// Each character over the place of its glyph when Qt gave it one glyph; otherwise (a ligature,
// a character Qt decomposed) the text of the run over the whole run.
void VerticalPreview::placeRun(const Frame& frame, const Band& line, const QGlyphRun& glyphs,
                               QStringView text, int index, bool turned)
{
    const QList<QPointF> positions = glyphs.positions();
    const QRectF bounds = glyphs.boundingRect();
    if (positions.size() != codePoints(text)) {
        place(frame, line, bounds.left(), bounds.right(), text, turned, frame.isSelected(index));
        return;
    }
    qsizetype i = 0;
    for (qsizetype g = 0; g < positions.size(); ++g) {
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const qreal right = g + 1 < positions.size() ? positions[g + 1].x() : bounds.right();
        place(frame, line, positions[g].x(), right, text.mid(i, units), turned,
              frame.isSelected(index + int(i)));
        i += units;
    }
}

// `left` and `right` from the line's x. A turned text lies in cells an em wide, centred on its
// place (which its spacing makes as wide); an upright one fills its place from the left.
void VerticalPreview::place(const Frame& frame, const Band& line, qreal left, qreal right,
                            QStringView text, bool turned, bool selected)
{
    left += line.x;
    right += line.x;
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }) ||
        right + line.height < frame.exposed.left() || left - line.height > frame.exposed.right()) {
        return;
    }
    const int width = turned ? m_pixelSize * int(codePoints(text)) : int(std::ceil(right - left));
    const int cellLeft =
        turned ? int(std::lround((left + right - width) / 2)) : int(std::floor(left));
    const QSize cell(width + (turned ? m_pixelSize : line.height), line.height);
    m_placed.append({text.toString(), QRect(QPoint(cellLeft, line.top), cell), turned, selected});
}

void VerticalPreview::drawPlaced(QPainter& painter)
{
    // The device painted on, which differs from painter.device() when a widget is rendered
    // into an image of its own ratio.
    const QPaintDevice* device =
        painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    const QRgb pen = m_edit->palette().color(QPalette::Text).rgba();
    const QRgb selectedPen = m_palette.color(QPalette::HighlightedText).rgba();
    for (const Cell& cell : std::as_const(m_placed)) {
        const Key key{cell.text, cell.rect.size(), ratio, cell.selected ? selectedPen : pen,
                      cell.turned};
        SampleRenderer::draw(painter, cell.rect, drawn(key));
    }
    m_placed.clear();
}

const SampleLine& VerticalPreview::drawn(const Key& key)
{
    const auto found = m_drawn.constFind(key);
    if (found != m_drawn.cend()) {
        return *found;
    }
    if (m_drawn.size() >= kMaximumDrawn) {
        m_drawn.clear();
    }
    SampleStyle style;
    style.pixelSize = m_pixelSize;
    style.devicePixelRatio = key.devicePixelRatio;
    style.pen = key.pen;
    style.vertical = key.turned;
    return *m_drawn.insert(key, m_renderer.render(m_face, style, key.cell, key.text));
}
