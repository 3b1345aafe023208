#pragma once

#include "SampleFace.h"

#include <QBitArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;
class QRect;

// How a sample line is drawn, beyond its face and its text.
struct SampleStyle
{
    int pixelSize = 13; // the em, in logical pixels
    qreal devicePixelRatio = 1;
    QRgb pen = qRgb(0, 0, 0);
    bool vertical = false; // an "@" face: its full-width characters turned (VerticalFace)
    bool symbol = false;   // listed as a symbol font: codes below 0x100 reach U+F000 + code

    friend bool operator==(const SampleStyle&, const SampleStyle&) = default;
};

// A line to draw: everything its pixels depend on.
struct SampleRequest
{
    SampleFace face;
    SampleStyle style;
    QSize size; // logical pixels
    QString text;
    QBitArray underlined; // by the index in `text`

    friend bool operator==(const SampleRequest&, const SampleRequest&) = default;
    friend size_t qHash(const SampleRequest& request, size_t seed = 0)
    {
        const SampleStyle& style = request.style;
        return qHashMulti(seed, request.face.file, request.text, request.underlined,
                          request.size.width(), request.size.height(), style.pixelSize,
                          style.devicePixelRatio, style.pen, style.vertical, style.symbol);
    }
};

// A drawn line: its ink cropped to where there is some, and where that goes in the line's
// rectangle, in device pixels. Drawn again it gives the same pixels.
struct SampleLine
{
    QImage ink; // premultiplied ARGB at the device pixel ratio; null when nothing shows
    QPoint offset;
    // The ink's coverage, when the line is drawn in the pen alone (no colour glyph): the same
    // line in another pen is this coverage in that pen (SampleRenderer::inPen).
    QImage coverage;

    bool isNull() const { return ink.isNull(); }
};

// Draws samples straight from the font files, in exactly their own face: FreeType reads the
// file (by pread, never mapped nor read whole), HarfBuzz shapes the text with copies of the
// tables it needs, and the glyphs are drawn in the pen colour, antialiased, at the device
// pixel ratio. A character the face lacks shows as the face's own missing glyph (glyph 0),
// never borrowed from another font; colour fonts draw in colour and bitmap faces their nearest
// strike. A file that cannot be opened or read draws nothing, and one that changed since its
// face was opened is opened again. Faces stay open in a cache bounded by count and by the
// bytes they hold: by default the last two, as the rows' pixels are kept by whoever draws them.
// The faces of one collection that FreeType draws alike share its face while one is kept, and
// what the files give in small reads is kept in blocks, within the same bytes.
class SampleRenderer
{
public:
    explicit SampleRenderer(int maxFaces = 2, qsizetype maxBytes = 24 * 1024 * 1024);
    ~SampleRenderer();
    SampleRenderer(const SampleRenderer&) = delete;
    SampleRenderer& operator=(const SampleRenderer&) = delete;

    // `text` as one line in `face`, in a rectangle of `size` logical pixels: from its left
    // edge, centred vertically, cut at its edges; the characters whose bits are set in
    // `underlined` (by their index in `text`) are underlined. Only shownPart() of the text is
    // shaped.
    SampleLine render(const SampleFace& face, const SampleStyle& style, const QSize& size,
                      const QString& text, const QBitArray& underlined = {});
    // The first characters of `text` that can show in a line `width` logical pixels wide, at
    // most a few hundred: what render() draws of it.
    static QString shownPart(const QString& text, const SampleStyle& style, int width);
    // `line` drawn into `rect`, the rectangle it was rendered for.
    static void draw(QPainter& painter, const QRect& rect, const SampleLine& line);
    // `line` as render() draws it in `pen`, when the line has a coverage; null otherwise.
    static SampleLine inPen(const SampleLine& line, QRgb pen);

    // How many times a face was opened: once per face while the cache keeps it. Kept for the
    // benchmarks, which report what a page of rows opens and holds.
    int facesOpened() const;
    // The faces open now. Kept for the benchmarks too.
    int facesKept() const;
    // What the kept faces hold: FreeType's heap, counted, an allowance for HarfBuzz's, and the
    // blocks of their files read. Kept for the benchmarks too.
    qsizetype bytesKept() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
