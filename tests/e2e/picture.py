"""Where the game's picture lies in a screenshot (binary PPM), for windows that are not
where or as large as the game asked.

  picture.py SHOT [L T W H]

prints "LEFT TOP WIDTH HEIGHT COUNT" of the pure blue (0000FF) pixels, which are the left
group box and nothing else; with a rectangle, then how many pixels outside it are not black.
Channels within 8 of 0 or 255 count as those: a depth-16 screen's black reads as 8, 0, 8.
"""
import sys

BLUE = b"\x00\x00\xff"
SNAP = bytes(0 if v <= 8 else 255 if v >= 247 else v for v in range(256))


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    assert fields[0] == b"P6" and fields[3] == b"255", "not an 8-bit binary PPM"
    width, height = int(fields[1]), int(fields[2])
    return width, height, fields[4].translate(SNAP)


def panel(width, height, pixels):
    xs, ys, count = [], [], 0
    for y in range(height):
        row = pixels[3 * width * y:3 * width * (y + 1)]
        if BLUE not in row:
            continue
        hits = [x for x in range(width) if row[3 * x:3 * x + 3] == BLUE]
        if hits:
            xs += (hits[0], hits[-1])
            ys.append(y)
            count += len(hits)
    if not count:
        return [0, 0, 0, 0, 0]
    return [min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, count]


def lit_around(width, height, pixels, left, top, w, h):
    lit = 0
    for y in range(height):
        row = pixels[3 * width * y:3 * width * (y + 1)]
        if top <= y < top + h:
            parts = (row[:3 * max(0, left)], row[3 * min(width, left + w):])
        else:
            parts = (row,)
        for part in parts:
            if part.count(0) != len(part):
                lit += sum(1 for x in range(0, len(part), 3) if part[x:x + 3] != b"\0\0\0")
    return lit


shot = read(sys.argv[1])
found = panel(*shot)
if len(sys.argv) == 6:
    found.append(lit_around(*shot, *map(int, sys.argv[2:6])))
print(*found)
