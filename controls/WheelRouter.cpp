#include "WheelRouter.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScopedValueRollback>

// Watches the whole application: a turn is reported to the widget under the pointer first.
WheelRouter::WheelRouter(QWidget* window, QAbstractScrollArea* list, QAbstractScrollArea* sizer)
    : QObject(window), m_window(window), m_list(list), m_sizer(sizer)
{
    qApp->installEventFilter(this);
}

bool WheelRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || m_forwarding) {
        return false;
    }
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget || widget->window() != m_window) {
        return false;
    }
    const QScopedValueRollback forwarding(m_forwarding, true);
    // A scroll area takes its wheel turns through its viewport.
    QApplication::sendEvent((m_list->hasFocus() ? m_list : m_sizer)->viewport(), event);
    return true;
}
