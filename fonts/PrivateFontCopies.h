#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// Copies of font files that the program alone writes, for Qt to draw from. Qt's FreeType maps
// the files it draws with, and a mapped file cut short or rewritten in place kills the
// process (SIGBUS, SIGSEGV): the interface font may lie in the user's own font folder, and a
// font being previewed may be replaced while it is shown. A copy is made once, under a name
// of its own (the original's path, size, time and inode), and never changed afterwards; a
// copy removed while Qt still maps it lives on until Qt lets it go. Another copy of the program
// may be using a copy, so none is removed until it has gone unused for a while.
class PrivateFontCopies
{
public:
    // The copies lie in `$XDG_CACHE_HOME/kalmoria/<name>`; those unused for `keptFor` go.
    PrivateFontCopies(const QString& name, std::chrono::hours keptFor);

    QByteArray folder() const { return m_folder; }

    // Whether `file` may be rewritten in place while Qt maps it. A font the package manager
    // installed is not: only root may write it, and an upgrade puts a new file in its place by
    // a rename, which leaves the mapped one whole. Any other font's owner may.
    static bool needsCopy(const QByteArray& file);

    // The path of the copy of the regular file `file`, made now when there is none; empty
    // when it cannot be made (no cache folder of the user's own, a full disk, no such file).
    QByteArray copyOf(const QByteArray& file) const;

    // Removes the copies unused for longer than they are kept, and what a copy cut short left
    // behind.
    void removeUnused() const;

private:
    bool ownFolder() const;

    QByteArray m_folder;
    std::chrono::hours m_keptFor;
};
