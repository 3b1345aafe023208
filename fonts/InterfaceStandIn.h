#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What stands in for the interface font "ＭＳ Ｐゴシック" among the installed fonts: the
// desktop's best proportional Japanese sans-serif (fontconfig's own aliases would send the
// name to a Latin font without kana), and the files Qt is shown for it: the family's own and
// those that cover what it lacks.
struct InterfaceStandIn
{
    QString family;
    QList<QByteArray> files;
};

// Found in the installed fonts' configuration; empty when it has no Japanese font.
InterfaceStandIn findInterfaceStandIn();
