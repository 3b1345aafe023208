#include "StaysOnTop.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

bool setStaysOnTop(QWidget* window, bool on)
{
    // QWidget::setWindowFlag would recreate the native window and so unmap it: the widget's
    // record is changed without telling the window system, and the native window directly.
    window->overrideWindowFlags(window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    QWindow* handle = window->windowHandle();
    if (handle == nullptr) {
        return false;
    }
    handle->setFlag(Qt::WindowStaysOnTopHint, on);
    return true;
}

bool canStayOnTop()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
