#pragma once

#include <QObject>

class QAbstractScrollArea;
class QWidget;

// Sends each wheel turn inside a window to the list when the list has the keyboard focus and
// to the sizer otherwise, wherever the pointer is: a turn belongs to the focus, and a window
// whose list is not focused sizes its preview with the wheel.
class WheelRouter : public QObject
{
    Q_OBJECT

public:
    WheelRouter(QWidget* window, QAbstractScrollArea* list, QAbstractScrollArea* sizer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QAbstractScrollArea* m_list;
    QAbstractScrollArea* m_sizer;
    bool m_forwarding = false;
};
