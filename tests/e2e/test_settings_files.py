#!/usr/bin/python3
"""End to end: the built program in its own folder under a real X server writes its two
files on close, byte for byte, and gives back what it read."""
import os
import shutil
import sys
import tempfile

import x11

DEFAULT_SETTINGS = (b"[Show]\r\nRowFont=0\r\nTrueTypeOnly=0\r\nType=0\r\n\r\n"
                    b"[Window]\r\nTopMost=0\r\n\r\n"
                    b"[Preview]\r\nMiniPrev=ABC abc\r\nMiniPrevUseFont=0\r\nPreviewSize=12\r\n\r\n")

INITIAL_PREVIEW = "\r\n".join([
    "1234567890-^\\  qwertyuiop@[",
    "asdfghjkl;:]  zxcvbnm,./_",
    "",
    "!\"#$%&'()=~|  QWERTYUIOP`{",
    "ASDFGHJKL+*}  ZXCVBNM<>?_",
    "",
    "あいうえお　かきくけこ",
    "さしすせそ　たちつてと",
    "なにぬねの　はひふへほ",
    "まみむめも　やゆよわをん",
    "",
    "アイウエオ　カキクケコ",
    "サシスセソ　タチツテト",
    "ナニヌネノ　ハヒフヘホ",
    "マミムメモ　ヤユヨワヲン",
    "",
    "ｱｲｳｴｵ ぁぃぅぇぉ",
    "",
    "",
]).encode("cp932")

CUSTOM_SETTINGS = ("[Show]\r\nRowFont=1\r\nTrueTypeOnly=1\r\nType=2\r\n\r\n"
                   "[Window]\r\nTopMost=1\r\n\r\n"
                   "[Preview]\r\nMiniPrev=見本 Sample\r\nMiniPrevUseFont=1\r\nPreviewSize=-3\r\n\r\n"
                   ).encode("cp932")


def run_once(executable, folder):
    disp = x11.open_display()
    process = x11.start(executable, folder)
    window = x11.find_window(disp, "Kalmoria")
    code = x11.close_like_a_window_manager(disp, window, process)
    disp.close()
    if code != 0:
        raise AssertionError("exit code %d: %s" % (code, process.stderr.read().decode(errors="replace")))


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def check(what, actual, expected):
    if actual != expected:
        raise AssertionError("%s:\n  got      %r\n  expected %r" % (what, actual, expected))


def main():
    built = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        executable = os.path.join(folder, "kalmoria")
        shutil.copy2(built, executable)

        run_once(executable, folder)
        check("first settings file", read(folder, "Kalmoria.ini"), DEFAULT_SETTINGS)
        check("first preview file", read(folder, "Preview.txt"), INITIAL_PREVIEW)

        with open(os.path.join(folder, "Kalmoria.ini"), "wb") as f:
            f.write(CUSTOM_SETTINGS)
        with open(os.path.join(folder, "Preview.txt"), "wb") as f:
            f.write("編集した文章\nsecond line".encode("cp932"))
        run_once(executable, folder)
        # An unedited close writes neither file: both stay byte for byte, the lone LF too.
        check("settings kept", read(folder, "Kalmoria.ini"), CUSTOM_SETTINGS)
        check("preview kept", read(folder, "Preview.txt"),
              "編集した文章\nsecond line".encode("cp932"))
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
