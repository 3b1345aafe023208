#include "KindGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The picture is laid out on a grid of 16 by 16 units, one pixel each at its own size.
constexpr int GridSize = 16;

const QColor disabledGrey(0x80, 0x80, 0x80);

struct Part
{
    QPainterPath shape;
    // What the disabled picture draws of it, and the edge it gets where it would not stand
    // out from the window: its outermost unit.
    QPainterPath outline;
    QColor colour;
    bool onBackground; // rather than on another part
};

QPainterPath ellipse(const QRectF& bounds)
{
    QPainterPath path;
    path.addEllipse(bounds);
    return path;
}

QPainterPath rectangles(std::initializer_list<QRectF> parts)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // the two bars of the cross overlap
    for (const QRectF& part : parts) {
        path.addRect(part);
    }
    return path;
}

QPainterPath triangle(QPointF apex, qreal base, qreal halfWidth)
{
    QPainterPath path;
    path.addPolygon(QPolygonF{apex, {apex.x() + halfWidth, base}, {apex.x() - halfWidth, base}});
    path.closeSubpath();
    return path;
}

// The outer shape less the inner one.
QPainterPath ring(const QPainterPath& outer, const QPainterPath& inner)
{
    QPainterPath path = outer;
    path.addPath(inner);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// Sampled at pixel centres at 16 pixels, the shapes give the bitmap's pixels exactly.
const std::array<Part, 5>& parts()
{
    static const QPainterPath circle = ellipse({0, 0, 8, 8});
    static const QPainterPath redSquare = rectangles({{2, 2, 4, 4}});
    static const QPainterPath darkSquare = rectangles({{9, 0, 7, 7}});
    static const QPainterPath blueTriangle = triangle({8, 8.5}, 16, 7.5);
    static const std::array<Part, 5> all{{
        {circle, ring(circle, ellipse({1, 1, 6, 6})), Qt::black, true},
        {redSquare, ring(redSquare, rectangles({{3, 3, 2, 2}})), Qt::red, false},
        {darkSquare, ring(darkSquare, rectangles({{10, 1, 5, 5}})), QColor(0x00, 0x00, 0x80), true},
        // The disabled cross is a unit shorter at each end, clear of its square's outline.
        {rectangles({{12, 1, 1, 5}, {10, 3, 5, 1}}), rectangles({{12, 2, 1, 3}, {11, 3, 3, 1}}),
         Qt::yellow, false},
        {blueTriangle, ring(blueTriangle, triangle({8, 9.5}, 15, 5.5)), Qt::blue, true},
    }};
    return all;
}

// The relative luminance of WCAG 2.1.
qreal luminance(const QColor& colour)
{
    const auto linear = [](qreal c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// WCAG 2.1 asks 3:1 of the parts of a graphic against what surrounds them.
bool standsOut(const QColor& colour, const QColor& background)
{
    const auto [darker, lighter] = std::minmax({luminance(colour), luminance(background)});
    return (lighter + 0.05) / (darker + 0.05) >= 3;
}

} // namespace

KindGlyph::KindGlyph(const QColor& background, const QColor& edge)
    : m_background(background), m_edge(edge)
{
}

QIcon KindGlyph::icon(const QPalette& palette)
{
    return QIcon(
        new KindGlyph(palette.color(QPalette::Window), palette.color(QPalette::WindowText)));
}

void KindGlyph::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State)
{
    painter->save();
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / qreal(GridSize), rect.height() / qreal(GridSize));
    // At one pixel a unit the shapes lie on whole pixels; smoothing would only blur them.
    painter->setRenderHint(QPainter::Antialiasing, painter->deviceTransform().m11() != 1);
    for (const Part& part : parts()) {
        if (mode == QIcon::Disabled) {
            painter->fillPath(part.outline, disabledGrey);
            continue;
        }
        painter->fillPath(part.shape, part.colour);
        if (part.onBackground && !standsOut(part.colour, m_background)) {
            painter->fillPath(part.outline, m_edge);
        }
    }
    painter->restore();
}

QPixmap KindGlyph::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QIconEngine* KindGlyph::clone() const
{
    return new KindGlyph(*this);
}

QList<QSize> KindGlyph::availableSizes(QIcon::Mode, QIcon::State)
{
    return {QSize(GridSize, GridSize)};
}
