#pragma once

#include <QString>

// Opens files, documents and folders with the desktop's own handler for them, as
// ShellExecute's "open" does, and answers in ShellExecute's terms: above 32 is success.
namespace DesktopOpener {

constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_NOASSOC = 31;
constexpr int Started = 42;

// Starts xdg-open on `path` and does not follow it: Started, SE_ERR_FNF when the path does
// not exist, SE_ERR_NOASSOC when nothing can open it.
int open(const QString& path);

} // namespace DesktopOpener
