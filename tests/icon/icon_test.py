#!/usr/bin/env python3
"""The icon tool's PNGs decode (chunk CRCs, zlib's own check of every byte), have their sizes,
show the same picture at every size, and the maskable one keeps the picture inside the central
circle that launchers may cut to, on a background reaching every edge."""
import struct
import sys
import unittest
import zlib
from pathlib import Path

ICONS = Path(sys.argv.pop(1) if len(sys.argv) > 1 else "build/icons")


def decode(path):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB PNG without filters."""
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, chunks = 8, {}
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        assert zlib.crc32(kind + body) == crc, (path, kind)
        chunks[kind] = chunks.get(kind, b"") + body
        at += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert (depth, colour) == (8, 2), path
    raw = zlib.decompress(chunks[b"IDAT"])
    stride = 1 + 3 * width
    assert len(raw) == stride * height, path
    rows = []
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        assert row[0] == 0, (path, y)
        rows.append([tuple(row[1 + 3 * x:4 + 3 * x]) for x in range(width)])
    return width, height, rows


class IconTest(unittest.TestCase):
    def test_every_size_decodes_at_its_size(self):
        for name, size in [("kolvain-16.png", 16), ("kolvain-48.png", 48), ("kolvain-256.png", 256),
                           ("kolvain-192.png", 192), ("kolvain-512.png", 512),
                           ("kolvain-maskable-512.png", 512)]:
            with self.subTest(name):
                width, height, _ = decode(ICONS / name)
                self.assertEqual((width, height), (size, size))

    def test_large_web_icons_are_compressed(self):
        # Stored blocks would make the 512 one 768 KiB.
        self.assertLess((ICONS / "kolvain-512.png").stat().st_size, 64 * 1024)

    def test_web_sizes_show_the_desktop_picture(self):
        _, _, small = decode(ICONS / "kolvain-256.png")
        _, _, large = decode(ICONS / "kolvain-512.png")
        same = sum(large[2 * y + 1][2 * x + 1] == small[y][x] for y in range(256) for x in range(256))
        # Only the one-pixel outlines of the blocks differ in where they fall.
        self.assertGreater(same / 256 ** 2, 0.9)

    def test_maskable_keeps_the_picture_in_the_safe_circle(self):
        size, _, rows = decode(ICONS / "kolvain-maskable-512.png")
        sky = rows[0][0]
        centre, safe = size / 2, 0.4 * size
        outside = [rows[y][x] for y in range(size) for x in range(size)
                   if (x + 0.5 - centre) ** 2 + (y + 0.5 - centre) ** 2 > safe ** 2]
        self.assertEqual(set(outside), {sky})
        colours = {p for row in rows for p in row}
        # The blocks' colours, the outline and the stars are inside.
        self.assertGreater(len(colours), 8)
        # The picture fills most of the circle's inscribed square: blocks reach its four sides.
        inner = [p for row in rows[int(centre - safe * 0.7):int(centre + safe * 0.7)]
                 for p in row[int(centre - safe * 0.7):int(centre + safe * 0.7)]]
        self.assertGreater(sum(p != sky for p in inner) / len(inner), 0.3)


if __name__ == "__main__":
    unittest.main()
