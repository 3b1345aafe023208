#include "PanelSplitter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSplitterHandle>

namespace {

class DeferredHandle : public QSplitterHandle
{
public:
    explicit DeferredHandle(PanelSplitter* parent)
        : QSplitterHandle(Qt::Horizontal, parent), m_splitter(parent)
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        m_dragging = true;
        m_pressedAt = event->globalPosition().toPoint().x();
        grabKeyboard();
    }

    void mouseMoveEvent(QMouseEvent*) override {}

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_dragging || event->button() != Qt::LeftButton) {
            return;
        }
        endDrag();
        // The divider moves as far as the mouse did, wherever on the handle it was grabbed:
        // QSplitter widens a thin handle over both panels to make it easier to catch.
        const QList<int> sizes = m_splitter->sizes();
        const int x = sizes.value(0) + event->globalPosition().toPoint().x() - m_pressedAt;
        const int panel = m_splitter->panelWidthFor(x);
        m_splitter->setSizes({panel, sizes.value(0) + sizes.value(1) - panel});
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_dragging && event->key() == Qt::Key_Escape) {
            endDrag();
            return;
        }
        QSplitterHandle::keyPressEvent(event);
    }

private:
    void endDrag()
    {
        m_dragging = false;
        releaseKeyboard();
    }

    PanelSplitter* m_splitter;
    bool m_dragging = false;
    int m_pressedAt = 0;
};

} // namespace

PanelSplitter::PanelSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {}

void PanelSplitter::setPanels(QWidget* panel, QWidget* view)
{
    addWidget(panel);
    addWidget(view);
    setCollapsible(0, true);
    setCollapsible(1, false);
    // QSplitter keeps a widget at least as wide as its layout's minimum unless told otherwise.
    panel->setMinimumWidth(MinimumSize);
    view->setMinimumWidth(MinimumSize);
    setStretchFactor(1, 1);
}

int PanelSplitter::panelWidthFor(int x) const
{
    if (x <= MinimumSize) {
        return 0;
    }
    return qMin(x, width() - handleWidth() - MinimumSize);
}

QSplitterHandle* PanelSplitter::createHandle()
{
    return new DeferredHandle(this);
}
