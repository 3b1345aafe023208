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
        m_grabOffset = event->position().toPoint().x();
        grabKeyboard();
    }

    void mouseMoveEvent(QMouseEvent*) override {}

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_dragging || event->button() != Qt::LeftButton) {
            return;
        }
        endDrag();
        const int x = mapToParent(event->position().toPoint()).x() - m_grabOffset;
        const int panel = m_splitter->panelWidthFor(x);
        const QList<int> sizes = m_splitter->sizes();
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
    int m_grabOffset = 0;
};

} // namespace

PanelSplitter::PanelSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {}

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
