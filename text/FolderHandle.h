#pragma once

#include "Descriptor.h"
#include "RegularFile.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <memory>

#include <sys/stat.h>

// A folder opened once, where the program keeps files: every later read and write names its
// files from the descriptor, so that the folder moved away or swapped for a link meanwhile
// changes nothing. A link on the way there is followed only where nobody else could have made
// it (linkRule()). A folder that is not there yet is held as the nearest one that is and the
// names still to be made.
class FolderHandle
{
public:
    // No folder: nothing is found in it, and nothing can be made.
    FolderHandle() = default;
    // Opens the folder `path` now, relative to the working folder unless it is absolute.
    explicit FolderHandle(const QString& path);
    // Opens the folder `path` names from `from` (a link's target, say).
    FolderHandle(const FolderHandle& from, const QByteArray& path);
    // Opens the folder of the file `fileName` now.
    static FolderHandle containing(const QString& fileName);

    // The folder's absolute name, ending in "/", and that of a file in it: for messages.
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + name; }

    // Whether the folder is there and open: it was at the start, or make() made it since.
    bool isOpen() const { return m_fd && m_rest.isEmpty(); }
    // The descriptor (O_PATH), or -1 unless the folder is open.
    int fd() const { return isOpen() ? m_fd->get() : -1; }
    // The folder's status when it was opened.
    const struct stat& info() const { return m_info; }
    // A link here is followed only when nobody else could have put it here: the folder is the
    // effective user's and not everyone's to write, or root's alone (an installed program's).
    // Root in a user's folder would otherwise go wherever the user points it.
    LinkRule linkRule() const;
    // Where the link `name` here leads, when this folder lets its links be followed; empty
    // otherwise.
    QByteArray linkTarget(const QByteArray& name) const;
    static constexpr int MaximumLinks = 40; // as many as the kernel follows in one name
    // Gives `fd`, just made here, to the folder's owner when root made it in someone else's
    // folder, so that a run under sudo does not lock the user out of their own files.
    void giveToOwner(int fd) const;
    // Makes what is missing of the folder, each part in the one before, and the folder anew in
    // the one that held it when it was deleted meanwhile; true when the folder is open
    // afterwards. What fails leaves the folder as it was, for a later call to try again.
    bool make();

private:
    enum class Walk
    {
        Arrived,
        Missing, // the rest is not there yet
        Refused,
    };

    void start(int from, const QByteArray& path);
    void enter(int fd);
    Walk walk(bool making);

    QString m_path;
    std::shared_ptr<const Descriptor> m_fd; // the folder reached so far
    struct stat m_info
    {
    };
    std::shared_ptr<const Descriptor> m_parent; // the folder that held it, and its name there
    struct stat m_parentInfo
    {
    };
    QByteArray m_name;
    QByteArrayList m_rest;     // the names still to go through
    qsizetype m_fromLinks = 0; // how many of the first of them a link gave
    int m_linksFollowed = 0;
};
