#pragma once

#include <QObject>
#include <QString>

class QMenu;
class QWidget;

enum class Tooltip
{
    Hidden,
    Shown
};

// Gives `control` its tool tip and status tip from one text: the tool tip (lines split by a
// lone CR), "|", and the status tip, the long hint the status bar shows. Without "|" the text
// serves as both. The tool tip is left alone unless `tooltip` is Shown.
void setTips(QWidget* control, const QString& tips, Tooltip tooltip);

// The long hint shown over `widget`: its own, or that of the nearest container with one.
QString longHintOf(const QWidget* widget);

// Reports the long hint under the mouse in one window, wherever it is within: on entering a
// widget its own or its nearest container's, on leaving it its container's.
class HintRouter : public QObject
{
    Q_OBJECT

public:
    explicit HintRouter(QWidget* window);

    // Also reports the hint of the menu's highlighted item, and none once the menu closes.
    void followMenu(const QMenu* menu);

Q_SIGNALS:
    void longHintChanged(const QString& hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};
