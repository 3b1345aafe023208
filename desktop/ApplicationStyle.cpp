#include "ApplicationStyle.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOptionSlider>

#include <algorithm>

int ApplicationStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay) {
        return 500;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ApplicationStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || !barsStayStill(option, widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // With nothing to scroll the slider fills the groove wherever it is: the bar is one picture.
    if (bar->minimum == bar->maximum) {
        drawKept(*bar, bar->subControls, painter, widget);
        return;
    }
    QStyleOptionSlider rest(*bar);
    if (bar->subControls & SC_ScrollBarGroove) {
        drawKept(*bar, SC_ScrollBarGroove, painter, widget);
        rest.subControls &= ~SC_ScrollBarGroove;
    }
    drawInBands(rest, painter, widget);
}

// Qt's raster engine hands a fill of more than about a hundred lines to its painting threads,
// and waking them costs far more than filling a slider: a tall bar is drawn a band at a time,
// each clipped below that. The clip leaves every pixel as it was.
void ApplicationStyle::drawInBands(const QStyleOptionSlider& bar, QPainter* painter,
                                   const QWidget* widget) const
{
    constexpr int kBandLines = 64;
    const int band = std::max(1, int(kBandLines / painter->device()->devicePixelRatioF()));
    const QRect& area = bar.rect;
    if (bar.orientation == Qt::Horizontal || area.height() <= band) {
        QProxyStyle::drawComplexControl(CC_ScrollBar, &bar, painter, widget);
        return;
    }
    for (int top = area.top(); top <= area.bottom(); top += band) {
        painter->save();
        painter->setClipRect(QRect(area.left(), top, area.width(), band), Qt::IntersectClip);
        QProxyStyle::drawComplexControl(CC_ScrollBar, &bar, painter, widget);
        painter->restore();
    }
}

// Fusion's groove covers the whole bar, opaque, and changes with neither the slider nor the
// pointer, unless its scroll bars fade in and out.
bool ApplicationStyle::barsStayStill(const QStyleOption* option, const QWidget* widget) const
{
    return baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 &&
           !styleHint(SH_ScrollBar_Transient, option, widget, nullptr);
}

void ApplicationStyle::drawKept(const QStyleOptionSlider& bar, SubControls parts, QPainter* painter,
                                const QWidget* widget) const
{
    const qreal scale = painter->device()->devicePixelRatioF();
    const QString key = QStringLiteral("kalmoria-scrollbar-%1x%2-%3-%4-%5-%6-%7-%8-%9")
                            .arg(bar.rect.width())
                            .arg(bar.rect.height())
                            .arg(scale)
                            .arg(bar.palette.cacheKey())
                            .arg(int(bar.palette.currentColorGroup()))
                            .arg(int(bar.state))
                            .arg(int(bar.direction))
                            .arg(int(parts))
                            .arg(int(bar.activeSubControls));
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap((QSizeF(bar.rect.size()) * scale).toSize());
        picture.setDevicePixelRatio(scale);
        // Opaque, the picture is copied onto the window rather than blended.
        picture.fill(bar.palette.color(QPalette::Button));
        QStyleOptionSlider atOrigin(bar);
        atOrigin.rect.moveTopLeft({0, 0});
        atOrigin.subControls = parts;
        QPainter canvas(&picture);
        QProxyStyle::drawComplexControl(CC_ScrollBar, &atOrigin, &canvas, widget);
        canvas.end();
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(bar.rect.topLeft(), picture);
}
