#pragma once

#include <QSplitter>

// A splitter that resizes the panel on its left only when the mouse button is released,
// drawing nothing during the drag; Esc cancels a drag. A panel dragged to MinimumSize or
// less closes to width 0, and a later drag opens it again.
class PanelSplitter : public QSplitter
{
    Q_OBJECT

public:
    static constexpr int MinimumSize = 30;

    explicit PanelSplitter(QWidget* parent = nullptr);

    // Puts `panel` on the left and `view` on the right, which takes what the window gains.
    // Both may be as narrow as MinimumSize, whatever their contents ask for; only the panel
    // closes.
    void setPanels(QWidget* panel, QWidget* view);

    // The left panel's width for a drag that would make it `x` wide.
    int panelWidthFor(int x) const;

protected:
    QSplitterHandle* createHandle() override;
};
