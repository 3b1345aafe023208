#include "Hints.h"

#include <QWidget>

void setHint(QWidget* control, const QString& hint, Tooltip tooltip)
{
    const qsizetype bar = hint.indexOf(u'|');
    control->setStatusTip(hint.mid(bar + 1));
    if (tooltip == Tooltip::Shown) {
        control->setToolTip(hint.left(bar).replace(u'\r', u'\n'));
        control->setToolTipDuration(2500);
    }
}

QString longHintOf(const QWidget* widget)
{
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (!widget->statusTip().isEmpty()) {
            return widget->statusTip();
        }
    }
    return {};
}
