#pragma once

#include <QString>

#include <functional>

// Opens files with the desktop's handler for them, and runs command lines without a shell.
namespace FileLauncher {

// What open() returns.
enum class OpenResult
{
    Started,
    NotFound,      // the path does not exist
    NoAssociation, // nothing can open it
};

// Starts xdg-open on the file, document or folder `path`: Started, NotFound when the path
// does not exist, NoAssociation when nothing can open it. xdg-open goes on by itself; when it
// ends with a failure later (no handler for the path, the handler failed), `failed` runs on
// the calling thread's event loop.
OpenResult open(const QString& path, const std::function<void()>& failed = {});

// Opens `path` as open() does, and says so in the application's error box when nothing can
// open it, at once or when xdg-open gives up.
void openOrReport(const QString& path);

// Splits `commandLine` into words as a POSIX shell would (blanks, single and double quotes,
// backslashes; nothing is expanded), starts the program the first word names, found on the
// PATH, and waits until it ends. Throws Exception with the errno when it cannot be started,
// in which case nothing is left running.
void runAndWait(const QString& commandLine);

} // namespace FileLauncher
