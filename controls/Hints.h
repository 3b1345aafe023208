#pragma once

#include <QObject>
#include <QString>

class QMenu;
class QWidget;

// A hint is one text: a short part (the tooltip, lines split by a lone CR), "|", and a long
// part (the status bar's text). Without "|" the text serves as both.
enum class Tooltip
{
    Hidden,
    Shown
};

void setHint(QWidget* control, const QString& hint, Tooltip tooltip);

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
