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

Q_SIGNALS:
    void emptyListSearched();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    QRect focusRowRect() const;
};
