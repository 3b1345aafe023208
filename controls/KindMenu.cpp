/*
 * Turns the KindList table into a menu of checkable actions and answers which one is checked. The
 * separator is an action too, so a position in actions() and a position in the table are the same
 * number, and positions pass between the two without conversion. The checked state lives in the
 * actions alone, and both checkedPosition and checkedKind read it from there.
 */
#include "KindMenu.h"

#include "Exception.h"
#include "KindList.h"

#include <QActionGroup>

KindMenu::KindMenu(QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("KindMenu"));
    auto* group = new QActionGroup(this);
    // The group clears the old check when another is set, so checkAt and checkNext only set the
    // new one.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int position = 0; position < KindList::positionCount(); ++position) {
        const KindList::Kind* kind = KindList::kindAt(position);
        if (!kind) {
            addSeparator()->setObjectName(QStringLiteral("N1"));
            continue;
        }
        auto* item = new QAction(kind->caption, this);
        item->setObjectName(kind->objectName);
        // A menu item's hint is "|" and its long part.
        item->setStatusTip(kind->hint);
        item->setCheckable(true);
        item->setData(kind->kind);
        group->addAction(item);
        addAction(item);
        // Also fires when the user unchecks the checked kind, so a receiver of kindChosen may find
        // none checked.
        connect(item, &QAction::triggered, this, &KindMenu::kindChosen);
    }
    // Needs a kind, not the separator, at position 0 of the table.
    actions().constFirst()->setChecked(true);
}

int KindMenu::checkedPosition() const
{
    const QList<QAction*> items = actions();
    for (int position = 0; position < items.size(); ++position) {
        if (!items[position]->isSeparator() && items[position]->isChecked()) {
            return position;
        }
    }
    return -1;
}

void KindMenu::checkAt(int position)
{
    const QList<QAction*> items = actions();
    if (position < 0 || position >= items.size()) {
        throw Exception(
            QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(position));
    }
    if (!items[position]->isSeparator()) {
        items[position]->setChecked(true);
    }
}

qint32 KindMenu::checkedKind(qint32 fallback) const
{
    const int checked = checkedPosition();
    return checked < 0 ? fallback : actions()[checked]->data().toInt();
}

// Setting the check from code runs no handler: those answer `triggered` only.
void KindMenu::checkNext()
{
    const int i = checkedPosition();
    if (i < 0) {
        return;
    }
    actions()[KindList::nextPosition(i)]->setChecked(true);
}
