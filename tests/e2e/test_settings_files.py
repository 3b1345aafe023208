#!/usr/bin/python3
"""End to end: the built program in its own folder under a real X server writes its two
files on close, byte for byte, and gives back what it read."""
import os
import sys
import tempfile

import sessions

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


def written_and_kept(built):
    with tempfile.TemporaryDirectory() as folder:
        executable = sessions.copy_program(built, folder)

        sessions.open_and_close(executable, folder)
        sessions.check("first settings file", sessions.read(folder, "Kalmoria.ini"), DEFAULT_SETTINGS)
        sessions.check("first preview file", sessions.read(folder, "Preview.txt"), INITIAL_PREVIEW)

        with open(os.path.join(folder, "Kalmoria.ini"), "wb") as f:
            f.write(CUSTOM_SETTINGS)
        with open(os.path.join(folder, "Preview.txt"), "wb") as f:
            f.write("編集した文章\nsecond line".encode("cp932"))
        sessions.open_and_close(executable, folder)
        # An unedited close writes neither file: both stay byte for byte, the lone LF too.
        sessions.check("settings kept", sessions.read(folder, "Kalmoria.ini"), CUSTOM_SETTINGS)
        sessions.check("preview kept", sessions.read(folder, "Preview.txt"),
                       "編集した文章\nsecond line".encode("cp932"))


if __name__ == "__main__":
    sessions.run([sys.argv[1]], written_and_kept, lambda _: "written, then kept")
