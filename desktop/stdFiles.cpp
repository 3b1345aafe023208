/*
 * Sends a command either to the desktop's opener, passing its answer straight back, or to a
 * waited-for process, where failure becomes an exception.
 */
#include "stdFiles.h"

#include "Exception.h"
#include "DesktopOpener.h"
#include "DesktopProcess.h"

int ExecuteFile(const QString& command, [[maybe_unused]] int show, bool wait)
{
    if (!wait) {
        return DesktopOpener::open(command);
    }
    if (const int error = DesktopProcess::runAndWait(command); error != 0) {
        throw Exception(QStringLiteral("ファイルの実行に失敗しました ") + QString::number(error));
    }
    return 0;
}
