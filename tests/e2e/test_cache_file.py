#!/usr/bin/python3
"""End to end: the remembered font list ($XDG_CACHE_HOME/kalmoria/families) is kept by the
rules of the settings files. Only a regular file is replaced; a link is followed only in a
folder of the program's own user, so root with a user's XDG_CACHE_HOME (sudo -E) writes
through none; a file without a write bit is never replaced; a replacement keeps the old file's
owner and mode, and what root makes in a user's folder is the user's. A file that breaks a rule
stays as it is, and the program starts and closes as usual without it."""
import os
import stat
import sys
import tempfile

import sessions

NOBODY = 65534
MAGIC = b"Kalmoria families 2\n"


class Case:
    """A copy of the program in a folder of its own, with a cache folder of its own."""

    def __init__(self, base):
        self.base = base
        self.folder = os.path.join(base, "program")
        os.mkdir(self.folder)
        self.cache = os.path.join(base, "cache")
        self.kalmoria = os.path.join(self.cache, "kalmoria")
        self.families = os.path.join(self.kalmoria, "families")

    def file(self, name, content, mode):
        """A file of the user the test runs as, beside the program's folder."""
        path = os.path.join(self.base, name)
        with open(path, "wb") as f:
            f.write(content)
        os.chmod(path, mode)
        return path

    def run(self, built):
        sessions.open_and_close(sessions.copy_program(built, self.folder), self.folder,
                                {"XDG_CACHE_HOME": self.cache})


def give(path, owner):
    os.chown(path, owner, owner)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def expect(what, condition):
    if not condition:
        raise AssertionError(what)


def link_to_a_file_without_a_write_bit(built, case):
    os.makedirs(case.kalmoria)
    kept = case.file("kept", b"kept", 0o444)
    os.symlink(kept, case.families)
    case.run(built)
    expect("the read-only file was replaced", read(kept) == b"kept")
    expect("the link was replaced", os.path.islink(case.families))


def link_to_a_device(built, case):
    os.makedirs(case.kalmoria)
    device = os.path.join(case.base, "null")  # a null device of our own
    os.mknod(device, 0o600 | stat.S_IFCHR, os.makedev(1, 3))
    os.symlink(device, case.families)
    case.run(built)
    expect("the device was replaced", stat.S_ISCHR(os.lstat(device).st_mode))
    expect("the link was replaced", os.path.islink(case.families))


def link_in_a_users_folder(built, case):
    os.makedirs(case.kalmoria)
    secret = case.file("secret", b"root's", 0o400)
    os.symlink(secret, case.families)
    give(case.kalmoria, NOBODY)
    case.run(built)
    expect("root's file was written through the user's link", read(secret) == b"root's")
    expect("root's file changed its mode",
           stat.S_IMODE(os.stat(secret).st_mode) == 0o400 and os.stat(secret).st_uid == 0)
    expect("the link was replaced", os.path.islink(case.families))


def users_stale_list(built, case):
    os.makedirs(case.kalmoria)
    give(case.kalmoria, NOBODY)
    with open(case.families, "wb") as f:
        f.write(b"stale")
    give(case.families, NOBODY)
    os.chmod(case.families, 0o640)
    case.run(built)
    written = os.lstat(case.families)
    expect("the stale list was not written anew", read(case.families).startswith(MAGIC))
    expect("the list is no longer the user's: %d:%d" % (written.st_uid, written.st_gid),
           (written.st_uid, written.st_gid) == (NOBODY, NOBODY))
    expect("the list's mode changed: %o" % stat.S_IMODE(written.st_mode),
           stat.S_IMODE(written.st_mode) == 0o640)


def users_cache_folder_without_the_list(built, case):
    os.makedirs(case.kalmoria)
    give(case.kalmoria, NOBODY)
    case.run(built)
    expect("no list was written", read(case.families).startswith(MAGIC))
    owner = os.lstat(case.families).st_uid
    expect("the list is not the user's but %d's" % owner, owner == NOBODY)


CASES = [link_to_a_file_without_a_write_bit]
# Only root makes devices and gives files to others; what a user's link can do to root is
# what the rules are for.
ROOT_CASES = [link_to_a_device, link_in_a_users_folder, users_stale_list,
              users_cache_folder_without_the_list]


def check(built, check_case):
    with tempfile.TemporaryDirectory() as base:
        check_case(built, Case(base))


if __name__ == "__main__":
    BUILT = sys.argv[1]
    sessions.run(CASES + (ROOT_CASES if os.geteuid() == 0 else []),
                 lambda check_case: check(BUILT, check_case),
                 lambda check_case: check_case.__name__.replace("_", " "))
