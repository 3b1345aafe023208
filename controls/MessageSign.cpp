/*
 * Draws message box signs as vector shapes and puts them into a QMessageBox. replaceIcon takes the
 * size, scale and palette from the box and hands them to pixmap, which prepares a painter with a
 * 16 by 16 grid and leaves the shapes to drawSign. An icon with no sign here gives a null pixmap,
 * and the box is then left as it was.
 */
#include "MessageSign.h"

#include <QPainter>
#include <QPalette>
#include <QStyle>

namespace {

// Warnings and errors keep their colours on any desktop: both stand out from a light window
// and a dark one.
const QColor kWarningFill(0xF5, 0xC2, 0x11);
const QColor kWarningMark(0x20, 0x20, 0x20);
const QColor kCriticalFill(0xD3, 0x2F, 0x2F);
const QColor kCriticalMark(Qt::white);

// An upright "!" whose stem starts `top` units down.
void drawExclamation(QPainter& painter, qreal top)
{
    // The whole mark is 9 units high: with `top` 3.5 it spans 3.5 to 12.5, centred in the circle;
    // with 5.5 it ends at 14.5, just above the triangle's base at 15.
    painter.drawRect(QRectF(7, top, 2, 5.5));
    painter.drawEllipse(QPointF(8, top + 7.75), 1.25, 1.25);
}

void drawSign(QPainter& painter, QMessageBox::Icon icon, const QPalette& palette)
{
    switch (icon) {
    case QMessageBox::Information:
        painter.setBrush(palette.color(QPalette::Highlight));
        painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        painter.setBrush(palette.color(QPalette::HighlightedText));
        painter.drawEllipse(QPointF(8, 4.5), 1.25, 1.25);
        painter.drawRect(QRectF(7, 7, 2, 5.5));
        break;
    case QMessageBox::Warning:
        painter.setBrush(kWarningFill);
        painter.drawPolygon(QPolygonF({{8, 0.5}, {15.5, 15}, {0.5, 15}}));
        painter.setBrush(kWarningMark);
        drawExclamation(painter, 5.5);
        break;
    case QMessageBox::Critical:
        painter.setBrush(kCriticalFill);
        painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        painter.setBrush(kCriticalMark);
        drawExclamation(painter, 3.5);
        break;
    default:
        break;
    }
}

} // namespace

QPixmap MessageSign::pixmap(QMessageBox::Icon icon, int size, qreal ratio, const QPalette& palette)
{
    if (icon != QMessageBox::Information && icon != QMessageBox::Warning &&
        icon != QMessageBox::Critical) {
        return {};
    }
    QPixmap sign(QSize(size, size) * ratio);
    sign.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined until filled.
    sign.fill(Qt::transparent);
    QPainter painter(&sign);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter already applies the device ratio, so only the logical size counts: at size 32
    // and ratio 1.5 a grid unit is 2 logical and 3 device pixels.
    painter.scale(size / 16.0, size / 16.0);
    painter.setPen(Qt::NoPen);
    drawSign(painter, icon, palette);
    return sign;
}

void MessageSign::replaceIcon(QMessageBox* box)
{
    const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    const QPixmap sign = pixmap(box->icon(), size, box->devicePixelRatio(), box->palette());
    if (!sign.isNull()) {
        box->setIconPixmap(sign);
    }
}
