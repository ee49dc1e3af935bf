#!/usr/bin/env python3
"""Writes a browser profile folder of COUNT bookmarks (places.sqlite and favicons.sqlite), 25 to a folder,
each link with a 32 x 32 PNG icon of its own, as the browser stores them.

usage: bench/places-profile.py FOLDER [COUNT]"""
import os
import sqlite3
import struct
import sys
import zlib

LINKS_PER_FOLDER = 25


def png(side, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    row = b"\0" + bytes(rgb) * side
    header = struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * side))
            + chunk(b"IEND", b""))


def address(i):
    return f"https://site{i}.example.org/page?id={i}"


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    os.makedirs(folder, exist_ok=True)
    for name in ("places.sqlite", "favicons.sqlite"):
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))

    places = sqlite3.connect(os.path.join(folder, "places.sqlite"))
    places.executescript("""
        CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR);
        CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER,
                                    position INTEGER, title LONGVARCHAR, guid TEXT);
        INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 0, '', 'root________'),
            (2, 2, NULL, 1, 0, 'menu', 'menu________'), (3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____');
    """)
    next_id = 10
    folder_id = None
    for i in range(count):
        if i % LINKS_PER_FOLDER == 0:
            folder_id = next_id
            next_id += 1
            places.execute("INSERT INTO moz_bookmarks VALUES (?, 2, NULL, 3, ?, ?, ?)",
                           (folder_id, i // LINKS_PER_FOLDER, f"Folder {i // LINKS_PER_FOLDER}", f"f{i}"))
        places.execute("INSERT INTO moz_places VALUES (?, ?, NULL)", (i + 1, address(i)))
        places.execute("INSERT INTO moz_bookmarks VALUES (?, 1, ?, ?, ?, ?, ?)",
                       (next_id, i + 1, folder_id, i % LINKS_PER_FOLDER, f"Site number {i} & more", f"b{i}"))
        next_id += 1
    places.commit()
    places.close()

    icons = sqlite3.connect(os.path.join(folder, "favicons.sqlite"))
    icons.executescript("""
        CREATE TABLE moz_icons (id INTEGER PRIMARY KEY, icon_url TEXT, width INTEGER, data BLOB);
        CREATE TABLE moz_pages_w_icons (id INTEGER PRIMARY KEY, page_url TEXT);
        CREATE TABLE moz_icons_to_pages (page_id INTEGER, icon_id INTEGER);
    """)
    for i in range(count):
        data = png(32, (i % 256, (i // 256) % 256, 200))
        icons.execute("INSERT INTO moz_icons VALUES (?, ?, 32, ?)", (i + 1, address(i) + "/favicon.png", data))
        icons.execute("INSERT INTO moz_pages_w_icons VALUES (?, ?)", (i + 1, address(i)))
        icons.execute("INSERT INTO moz_icons_to_pages VALUES (?, ?)", (i + 1, i + 1))
    icons.commit()
    icons.close()


if __name__ == "__main__":
    main()
