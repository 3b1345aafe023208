/*
 * Stores a control's hints as its Qt tool tip and status tip, and signals the status tip that
 * applies under the mouse. setTips writes the property that longHintOf later looks up through the
 * parents. HintRouter runs that lookup from an application-wide event filter and emits the result.
 */
#include "Hints.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

void setTips(QWidget* control, const QString& tips, Tooltip tooltip)
{
    // Without a bar this is -1, so mid(0) and left(-1) both give the whole text.
    const qsizetype bar = tips.indexOf(u'|');
    control->setStatusTip(tips.mid(bar + 1));
    if (tooltip == Tooltip::Shown) {
        control->setToolTip(tips.left(bar).replace(u'\r', u'\n'));
        control->setToolTipDuration(2500);
    }
}

QString longHintOf(const QWidget* widget)
{
    // The walk ends before the window, so a status tip set on the window itself is not returned.
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (!widget->statusTip().isEmpty()) {
            return widget->statusTip();
        }
    }
    return {};
}

// Watches the whole application, so that widgets made later are followed too.
HintRouter::HintRouter(QWidget* window) : QObject(window), m_window(window)
{
    qApp->installEventFilter(this);
}

void HintRouter::followMenu(const QMenu* menu)
{
    connect(menu, &QMenu::hovered, this,
            [this](const QAction* item) { Q_EMIT longHintChanged(item->statusTip()); });
    connect(menu, &QMenu::aboutToHide, this, [this] { Q_EMIT longHintChanged({}); });
}

bool HintRouter::eventFilter(QObject* watched, QEvent* event)
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget || widget->window() != m_window) {
        return false;
    }
    if (event->type() == QEvent::Enter) {
        Q_EMIT longHintChanged(longHintOf(widget));
    } else if (event->type() == QEvent::Leave) {
        // Leaving a child puts the mouse back over its container, which gets no Enter.
        Q_EMIT longHintChanged(longHintOf(widget->parentWidget()));
    }
    // False lets the event go on to its widget; the router only watches.
    return false;
}
