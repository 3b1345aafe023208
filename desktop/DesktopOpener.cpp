#include "DesktopOpener.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace DesktopOpener {

int open(const QString& path)
{
    const QFileInfo target(path);
    if (!target.exists()) {
        return SE_ERR_FNF;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        return SE_ERR_NOASSOC;
    }
    // The path goes as one argument, with no shell to read it, and made absolute so that a
    // name starting with "-" is never taken for an option.
    return QProcess::startDetached(opener, {target.absoluteFilePath()}) ? Started : SE_ERR_NOASSOC;
}

} // namespace DesktopOpener
