#!/usr/bin/python3
"""Writes renamed copies of sfnt fonts (.ttf, .otf, .ttc), so that a benchmark can have
thousands of distinct families from a few hundred real faces.

Only the 'name' table changes: every other table is copied byte for byte, and in a
collection the tables its faces share stay shared. Copy k replaces the leading word of each
family name ("Noto" in "Noto Sans Arabic") with its own word, so the copies spread over
the alphabet as real families do.

    rename_fonts.py OUT_DIR COPIES FONT...         one folder per copy: OUT_DIR/copy-NN/
    rename_fonts.py --one-collection OUT_DIR COPIES FONT...
        one collection per source file holding the faces of every copy, which keeps large
        CJK collections from being written COPIES times over
"""

import os
import struct
import sys

from fontTools.ttLib import TTFont

# Name IDs that hold the family: family, unique ID, full name, PostScript name, typographic
# family, compatible full name, WWS family.
FAMILY_NAME_IDS = {1, 3, 4, 6, 16, 18, 21}

SYLLABLES = ["a", "ka", "sa", "ta", "na", "ha", "ma", "ya", "ra", "wa",
             "ki", "shi", "chi", "ni", "mi", "ri", "ku", "su", "tsu", "nu",
             "mu", "yu", "ru", "ke", "se", "te", "ne", "me", "re", "ko",
             "so", "to", "no", "ho", "mo", "yo", "ro", "be", "do", "go"]


def copy_word(k):
    """A distinct capitalised word per copy: 'Kasa', 'Tana', ..."""
    first = SYLLABLES[(k * 7 + 1) % len(SYLLABLES)]
    second = SYLLABLES[(k * 13 + 3) % len(SYLLABLES)]
    third = SYLLABLES[k // len(SYLLABLES) % len(SYLLABLES)]
    return (first + second + (third if k >= len(SYLLABLES) else "")).capitalize()


def renamed(text, word, postscript):
    if text.startswith("Noto"):
        return word + text[4:]
    return word + ("-" if postscript else " ") + text


def name_tables(path, index, words):
    """The face's name table compiled once per word."""
    font = TTFont(path, fontNumber=index, lazy=True)
    table = font["name"]
    originals = [(record, record.toUnicode()) for record in table.names
                 if record.nameID in FAMILY_NAME_IDS]
    tables = []
    for word in words:
        for record, text in originals:
            record.string = renamed(text, word, record.nameID == 6)
        tables.append(table.compile(font))
    font.close()
    return tables


def checksum(data):
    padded = data + b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF


def read_faces(blob):
    """Each face's sfnt version and (tag, checksum, offset, length) records."""
    if blob[:4] == b"ttcf":
        count = struct.unpack(">I", blob[8:12])[0]
        offsets = struct.unpack(">%dI" % count, blob[12:12 + 4 * count])
    else:
        offsets = (0,)
    faces = []
    for offset in offsets:
        version, tables = struct.unpack(">4sH", blob[offset:offset + 6])
        records = [struct.unpack(">4sIII", blob[offset + 12 + 16 * i:offset + 28 + 16 * i])
                   for i in range(tables)]
        faces.append((version, records))
    return faces


def write_sfnt(out_path, faces, blob, names):
    """faces: list of (version, records); names[i]: the new name table of face i."""
    collection = len(faces) > 1
    header_size = 12 + 4 * len(faces) if collection else 0
    directories = []
    position = header_size
    for version, records in faces:
        directories.append(position)
        position += 12 + 16 * len(records)
    chunks = []
    shared = {}

    def place(data):
        nonlocal position
        position += -position % 4
        at = position
        chunks.append((at, data))
        position += len(data)
        return at

    tables_of_face = []
    for i, (version, records) in enumerate(faces):
        placed = []
        for tag, sum_, offset, length in records:
            if tag == b"name":
                data = names[i]
                placed.append((tag, checksum(data), place(data), len(data)))
                continue
            key = (offset, length)
            if key not in shared:
                shared[key] = (sum_, place(blob[offset:offset + length]), length)
            placed.append((tag,) + shared[key])
        tables_of_face.append(placed)

    out = bytearray(position)
    if collection:
        out[0:12] = struct.pack(">4sHHI", b"ttcf", 1, 0, len(faces))
        out[12:header_size] = struct.pack(">%dI" % len(faces), *directories)
    for (version, _), at, placed in zip(faces, directories, tables_of_face):
        count = len(placed)
        power = 1 << (count.bit_length() - 1)
        out[at:at + 12] = struct.pack(">4sHHHH", version, count, power * 16,
                                      count.bit_length() - 1, count * 16 - power * 16)
        for n, record in enumerate(sorted(placed)):
            out[at + 12 + 16 * n:at + 28 + 16 * n] = struct.pack(">4sIII", *record)
    for at, data in chunks:
        out[at:at + len(data)] = data
    with open(out_path, "wb") as f:
        f.write(out)


def main(argv):
    one_collection = argv[:1] == ["--one-collection"]
    if one_collection:
        argv = argv[1:]
    out_dir, copies, paths = argv[0], int(argv[1]), argv[2:]
    words = [copy_word(k) for k in range(1, copies + 1)]
    if len(set(words)) != len(words):
        sys.exit("copy words repeat: use fewer copies")
    faces_written = 0
    for n, path in enumerate(paths, 1):
        with open(path, "rb") as f:
            blob = f.read()
        faces = read_faces(blob)
        stem, ext = os.path.splitext(os.path.basename(path))
        # names[i][k]: face i's name table in copy k
        names = [name_tables(path, i, words) for i in range(len(faces))]
        if one_collection:
            order = [(i, k) for k in range(len(words)) for i in range(len(faces))]
            os.makedirs(out_dir, exist_ok=True)
            write_sfnt(os.path.join(out_dir, stem + "-copies.ttc"),
                       [faces[i] for i, _ in order], blob, [names[i][k] for i, k in order])
            faces_written += len(order)
        else:
            for k, word in enumerate(words):
                folder = os.path.join(out_dir, "copy-%02d" % (k + 1))
                os.makedirs(folder, exist_ok=True)
                write_sfnt(os.path.join(folder, "%s-%s%s" % (stem, word, ext)), faces, blob,
                           [names[i][k] for i in range(len(faces))])
                faces_written += len(faces)
        if n % 20 == 0 or n == len(paths):
            print("  %d of %d source files, %d faces written" % (n, len(paths), faces_written),
                  flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
