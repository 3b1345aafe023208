#pragma once

#include "SampleRenderer.h"

#include <QFontMetricsF>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <QStringList>
#include <QTextCursor>
#include <QTextLayout>

class QGlyphRun;
class QPainter;
class QPlainTextEdit;
class QTextBlock;

// The preview's text in a vertical "@" face. Qt goes on laying the text out and editing it in
// the base family, each character that the face turns (VerticalFace::turnedCharacters) an em
// wide; its own glyphs are made invisible and every character is drawn over its place from the
// face's file, as the font list draws it: those the face turns on their side, the others
// upright. Text being composed in an input method is drawn the same way, at the caret. Only
// the layout changes: the text, its undo and what is copied stay as they are.
class VerticalPreview : public QObject
{
    Q_OBJECT

public:
    explicit VerticalPreview(QPlainTextEdit* edit);

    // Turns the text in `face` at `pixelSize`; a null face gives the text back to Qt.
    void setFace(const SampleFace& face, int pixelSize);
    bool isActive() const { return !m_face.isNull(); }

    // For each paint, every block shown is kept before Qt lays it out, then the others are
    // released: the shown blocks keep the glyphs Qt shapes for them from paint to paint.
    void keep(const QTextBlock& block);
    void release(const QTextBlock& first, const QTextBlock& last);
    // Reads where Qt laid out the characters of `block` that cross `exposed`, its layout at
    // `origin`; those between the document positions `selectionStart` and `selectionEnd` are
    // selected. Read before Qt paints the block, so that one shaping of its lines serves both.
    void placeBlock(const QTextBlock& block, const QPointF& origin, const QRect& exposed,
                    int selectionStart, int selectionEnd);
    // Draws the characters placed since the last call, over what Qt painted.
    void drawPlaced(QPainter& painter);

private:
    // What a block is placed in: the pixels to draw and, in the layout's text, the selection
    // and the text being composed (which is never selected).
    struct Frame
    {
        QRect exposed;
        int selectionStart;
        int selectionEnd;
        int composingStart;
        int composingEnd;

        bool isSelected(int index) const;
    };
    // A line of the layout in the viewport's pixels: where its x is 0, its top and its height.
    struct Band
    {
        qreal x;
        int top;
        int height;
    };
    // Text to draw over its place: upright, or turned in cells an em wide.
    struct Cell
    {
        QString text;
        QRect rect;
        bool turned;
        bool selected;
    };
    struct Key
    {
        QString text;
        QSize cell;
        qreal devicePixelRatio;
        QRgb pen;
        bool turned;

        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.cell.width(), key.cell.height(),
                              key.devicePixelRatio, key.pen, key.turned);
        }
    };

    void turnOn();
    void turnOff();
    void measure(const QStringList& families);
    void formatAll();
    void formatChanged(int position, int removed, int added);
    void formatBlock(const QTextBlock& block);
    QList<QTextLayout::FormatRange> runsOf(const QString& text);
    QTextLayout::FormatRange run(int start, int length, qreal spacing);
    qreal spacingOf(char32_t character);

    void placeRun(const Frame& frame, const Band& line, const QGlyphRun& glyphs, QStringView text,
                  int index, bool turned);
    void place(const Frame& frame, const Band& line, qreal left, qreal right, QStringView text,
               bool turned, bool selected);
    const SampleLine& drawn(const Key& key);

    QPlainTextEdit* m_edit;
    SampleFace m_face;
    int m_pixelSize = 0;
    QStringList m_families; // of the font the spacings were measured in
    QFontMetricsF m_metrics{QFont()};
    QHash<char32_t, qreal> m_spacings;       // a turned character's, in percent of its advance
    QHash<qreal, QTextCharFormat> m_formats; // by spacing, 0 for upright text
    QPalette m_palette;                      // the edit's own, given back when turned off
    QList<Cell> m_placed;
    QTextCursor m_keptFrom; // the blocks kept at the last paint, followed through edits
    QTextCursor m_keptTo;
    int m_keptLength = 0; // of the blocks kept at this paint so far
    SampleRenderer m_renderer{2};
    QHash<Key, SampleLine> m_drawn; // emptied when the face or the size changes, or when full
};
