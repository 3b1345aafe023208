#pragma once

#include <QListView>

// The font list: one row at a time selected, rows of one height drawn by FontListDelegate,
// and the list's own inverting focus frame over the row that has the keyboard focus.
// Backspace in an empty list still runs its typing search, which reports a selection of no row.
class FontListView : public QListView
{
    Q_OBJECT

public:
    explicit FontListView(QWidget* parent = nullptr);

    void reset() override;

Q_SIGNALS:
    void emptyListSearched();
    // The left button went down on the row that was already selected.
    void selectedRowPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    QRect focusRowRect() const;
    void prepareRowsAhead();

    bool m_filledAnew = false;
};
