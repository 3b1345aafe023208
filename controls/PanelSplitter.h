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

    // The left panel's width for a drag that ended at `x`, in the splitter's coordinates.
    int panelWidthFor(int x) const;

protected:
    QSplitterHandle* createHandle() override;
};
