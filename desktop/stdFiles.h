#pragma once

#include <QString>

// The show command of Windows' ShellExecute, with its Windows value; xdg-open takes none,
// so it plays no part here.
constexpr int SW_SHOW = 5;

// Without `wait`, opens the file, document or folder `command` with the desktop's handler
// for it and answers as ShellExecute does: above 32 when it started, 32 or less (2: no such
// path, 31: nothing opens it) when not. With `wait`, runs `command` as a command line,
// without a shell, waits until the program has ended and answers 0; throws Exception when it
// cannot be started.
int ExecuteFile(const QString& command, int show, bool wait);
