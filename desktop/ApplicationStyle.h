#pragma once

#include <QProxyStyle>

class QStyleOptionSlider;

// The program's style: the desktop's, with tooltips that wake after half a second, as the
// program's controls expect, and Fusion's scroll bars drawn from pictures kept per size and
// palette. Fusion fills a groove, and a slider as long as its groove, with a gradient at
// every repaint, and Qt's raster engine hands a tall gradient to its painting threads: the
// list's and the preview's scroll bars cost a sixth of each PageDown. What changes with the
// slider is drawn by Fusion in bands too short for those threads.
class ApplicationStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;

private:
    bool barsStayStill(const QStyleOption* option, const QWidget* widget) const;
    void drawInBands(const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget) const;
    // Draws `parts` of `bar` as a picture kept for bars of the same size, palette and state.
    void drawKept(const QStyleOptionSlider& bar, SubControls parts, QPainter* painter,
                  const QWidget* widget) const;
};
