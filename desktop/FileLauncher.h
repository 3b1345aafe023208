#pragma once

#include <QString>

// Opens files with the desktop's handler for them, and runs command lines without a shell.
namespace FileLauncher {

// What open() answers, in ShellExecute's terms: above 32 is success.
constexpr int NotFound = 2;
constexpr int NoAssociation = 31;
constexpr int Started = 42;

// Starts xdg-open on the file, document or folder `path` and does not follow it: Started,
// NotFound when the path does not exist, NoAssociation when nothing can open it.
int open(const QString& path);

// Splits `commandLine` into words as a POSIX shell would (blanks, single and double quotes,
// backslashes; nothing is expanded), starts the program the first word names, found on the
// PATH, and waits until it ends. Throws Exception with the errno when it cannot be started,
// in which case nothing is left running.
void runAndWait(const QString& commandLine);

} // namespace FileLauncher
