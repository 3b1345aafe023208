#pragma once

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <cmath>

// What the samples are checked against: the same face file drawn by Qt's own font engine
// (QRawFont) with the same light, vertical-only hinting, glyph by glyph, with no fallback;
// and the shapes that pixels leave.
namespace SampleReference {

inline const QString kFixtureFonts = QStringLiteral(KALMORIA_FIXTURE_FONT_DIR);
inline const QString kAppFonts = QStringLiteral(KALMORIA_FIXTURES "/app-fonts");

// `text` in the first face of `path`, one glyph per character as the file's cmap maps it
// (0 when it has none), from the left of a `size` cell over `background`, the line centred
// vertically as the list centres it.
inline QImage line(const QString& path, const QString& text, int pixelSize, const QSize& size,
                   QRgb pen = qRgb(0, 0, 0), QRgb background = qRgb(255, 255, 255))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    const QRawFont font(path, pixelSize, QFont::PreferVerticalHinting);
    if (!font.isValid()) {
        return image;
    }
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    const int ascent = int(std::ceil(font.ascent()));
    const int descent = int(std::ceil(font.descent()));
    const qreal baseline = (size.height() - ascent - descent) / 2 + ascent;
    QList<QPointF> positions;
    qreal x = 0;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(std::round(x), 0));
        x += advance.x();
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    QPainter painter(&image);
    painter.setPen(QColor::fromRgba(pen));
    painter.drawGlyphRun(QPointF(0, baseline), run);
    return image;
}

inline bool isInk(QRgb pixel, QRgb background)
{
    return std::abs(qGray(pixel) - qGray(background)) >= 128;
}

// The bounds of each run of columns holding ink, left to right: one per separate glyph.
inline QList<QRect> inkRuns(const QImage& image, QRgb background = qRgb(255, 255, 255))
{
    QList<QRect> runs;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        QRect column;
        for (int y = 0; y < image.height(); ++y) {
            if (isInk(image.pixel(x, y), background)) {
                column |= QRect(x, y, 1, 1);
            }
        }
        if (column.isValid()) {
            if (inRun) {
                runs.last() |= column;
            } else {
                runs.append(column);
            }
        }
        inRun = column.isValid();
    }
    return runs;
}

// The pixels holding ink, cropped to their bounds, black on white: the shape a text leaves.
inline QImage inkShape(const QImage& image, QRgb background = qRgb(255, 255, 255))
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y), background)) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    QImage shape(ink.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            const bool dark = isInk(image.pixel(ink.x() + x, ink.y() + y), background);
            shape.setPixel(x, y, dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return shape;
}

// Why `drawn` is not the reference's text, or empty when it is: the same glyphs in the same
// places (each within a pixel, as two rasterisers differ), and the same ink inside them but
// for an edge pixel here and there.
inline QString differenceFrom(const QImage& reference, const QImage& drawn,
                              QRgb background = qRgb(255, 255, 255))
{
    const QList<QRect> expected = inkRuns(reference, background);
    const QList<QRect> actual = inkRuns(drawn, background);
    const auto describe = [](const QList<QRect>& runs) {
        QStringList parts;
        for (const QRect& run : runs) {
            parts.append(QStringLiteral("%1,%2 %3x%4")
                             .arg(run.x())
                             .arg(run.y())
                             .arg(run.width())
                             .arg(run.height()));
        }
        return parts.join(QStringLiteral("; "));
    };
    if (expected.isEmpty() || expected.size() != actual.size()) {
        return QStringLiteral("glyphs at [%1], expected [%2]")
            .arg(describe(actual), describe(expected));
    }
    int inkPixels = 0;
    int differing = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QRect& e = expected[i];
        const QRect& a = actual[i];
        if (std::abs(e.left() - a.left()) > 1 || std::abs(e.right() - a.right()) > 1 ||
            std::abs(e.top() - a.top()) > 1 || std::abs(e.bottom() - a.bottom()) > 1) {
            return QStringLiteral("glyph %1 at %2, expected %3")
                .arg(i)
                .arg(describe({a}), describe({e}));
        }
        for (int y = e.top(); y <= e.bottom(); ++y) {
            for (int x = e.left(); x <= e.right(); ++x) {
                const bool inReference = isInk(reference.pixel(x, y), background);
                inkPixels += inReference;
                differing += inReference != isInk(drawn.pixel(x, y), background);
            }
        }
    }
    if (differing > qMax(2, inkPixels / 6)) {
        return QStringLiteral("%1 of %2 ink pixels differ").arg(differing).arg(inkPixels);
    }
    return {};
}

} // namespace SampleReference
