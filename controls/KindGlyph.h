#pragma once

#include <QColor>
#include <QIcon>
#include <QIconEngine>

class QPalette;

// The picture on the font-kind button: a black circle holding a red square, a yellow cross on
// a dark square and a blue triangle, with a grey outline of the same for the disabled button.
// It is drawn from its shapes at whatever size and scale the button asks for; at 16 pixels
// they fall on whole pixels, as the 16-pixel bitmap it was first drawn as.
class KindGlyph : public QIconEngine
{
public:
    // The picture for a button drawn in `palette`: a shape that would not stand out from its
    // window colour is edged in its text colour.
    static QIcon icon(const QPalette& palette);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    // The size the picture was drawn for.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;

private:
    KindGlyph(const QColor& background, const QColor& edge);

    QColor m_background;
    QColor m_edge;
};
