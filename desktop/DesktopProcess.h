#pragma once

#include <QString>

// Runs command lines as new processes, without a shell.
namespace DesktopProcess {

// Splits `commandLine` into words as a POSIX shell would (blanks, single and double quotes,
// backslashes; nothing is expanded), starts the program the first word names, found on the
// PATH, and waits until it ends. Answers 0, or the errno that kept it from starting, in
// which case nothing is left running.
int runAndWait(const QString& commandLine);

} // namespace DesktopProcess
