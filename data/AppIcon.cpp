#include "AppIcon.h"

QIcon applicationIcon()
{
    // The resource lives in a static library: without this call the linker drops it.
    Q_INIT_RESOURCE(kalmoria);
    QIcon icon;
    for (const int size : {32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/kalmoria-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
