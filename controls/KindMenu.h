#pragma once

#include <QMenu>

class QActionGroup;

// The menu of font kinds (KindList), at most one checked. Choosing the checked kind unchecks it
// and leaves none checked. Positions count the separator, as the settings file stores them.
class KindMenu : public QMenu
{
    Q_OBJECT

public:
    explicit KindMenu(QWidget* parent = nullptr);

    // The position of the checked kind, or -1 when none is checked.
    int checkedPosition() const;
    // Checks the kind at `position`; the separator's position checks nothing. Throws
    // Exception (the list's index error) for a position that names no item.
    void checkAt(int position);
    // The checked kind; `fallback` when none is checked.
    qint32 checkedKind(qint32 fallback) const;
    // Checks the kind the kind button steps to (KindList::nextPosition). Nothing when none is
    // checked.
    void checkNext();

Q_SIGNALS:
    // The user chose a kind in the menu.
    void kindChosen();
};
