#include "FontListView.h"

#include "FontListDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <utility>

FontListView::FontListView(QWidget* parent) : QListView(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows look the same under the mouse: hovering need not repaint them.
    viewport()->setAttribute(Qt::WA_Hover, false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &FontListView::prepareRowsAhead);
}

void FontListView::reset()
{
    QListView::reset();
    m_filledAnew = true;
}

void FontListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace && model() && model()->rowCount(rootIndex()) == 0) {
        Q_EMIT emptyListSearched();
    }
    QListView::keyPressEvent(event);
}

void FontListView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex row = indexAt(event->position().toPoint());
    const bool selectedBefore = row.isValid() && selectionModel()->isSelected(row);
    QListView::mousePressEvent(event);
    if (selectedBefore && event->button() == Qt::LeftButton && selectionModel()->isSelected(row)) {
        Q_EMIT selectedRowPressed();
    }
}

// Drawn over the rows, this frame cancels the frame that a selected row carries, so a
// selected row shows a frame only while the list is not focused.
void FontListView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (std::exchange(m_filledAnew, false)) {
        // Once the rows shown are on the screen, not before.
        QMetaObject::invokeMethod(this, &FontListView::prepareRowsAhead, Qt::QueuedConnection);
    }
    if (!hasFocus()) {
        return;
    }
    QPainter painter(viewport());
    FontListDelegate::drawFocusRect(painter, focusRowRect());
}

// Rows come into view as the list scrolls, or all anew when it is filled again.
void FontListView::prepareRowsAhead()
{
    if (auto* rows = qobject_cast<FontListDelegate*>(itemDelegate())) {
        rows->prepareRowsAround(*this);
    }
}

void FontListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    if (!previous.isValid()) {
        viewport()->update(); // the frame stood on the first row
    }
}

// With no current row the keyboard focus is on the first row, even in an empty list.
QRect FontListView::focusRowRect() const
{
    QModelIndex row = currentIndex();
    if (!row.isValid() && model()) {
        row = model()->index(0, 0, rootIndex());
    }
    if (row.isValid()) {
        return visualRect(row);
    }
    return {0, 0, viewport()->width(), FontListDelegate::ItemHeight};
}
