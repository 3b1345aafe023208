#pragma once

#include <QStatusBar>

class QLabel;

// The main window's status bar: four sunken panels, the status tip under the mouse, the kind
// listed, the selected family's character set and the preview's size. Each panel draws its
// text whole; when together they need more than the bar has, the window grows.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent = nullptr);

    void showStatusTip(const QString& tip);
    void showKind(qint32 kind);
    // The set's constant name, or `family` for a set that has none.
    void showCharset(quint8 charset, const QString& family);
    void showPointSize(int points);

    // Widens the window to what the panels need, where Qt would lay them over one another.
    void fitWindow();

private:
    // "StatusPanel<number>"; one of no width takes what the others leave.
    QLabel* addPanel(int number, int width);

    QLabel* m_tipPanel = nullptr;
    QLabel* m_kindPanel = nullptr;
    QLabel* m_charsetPanel = nullptr;
    QLabel* m_sizePanel = nullptr;
    int m_charsetPanelWidth = 0;
};
