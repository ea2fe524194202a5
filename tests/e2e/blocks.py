"""Checks that the playfield in a main-window screenshot (binary PPM) at a whole zoom is made of
ZOOM x ZOOM blocks of one colour each, as a crisp enlargement is: blocks.py SHOT ZOOM.
Exits 1, naming the first pixel out of its block, when it is not."""
import sys

PAINT_LEFT, PAINT_WIDTH, PAINT_HEIGHT = 231, 311, 464  # the paint box at the 1.25 layout

with open(sys.argv[1], "rb") as f:
    data = f.read()
zoom = int(sys.argv[2])
fields = data.split(maxsplit=4)
assert fields[0] == b"P6", "not a binary PPM"
width = int(fields[1])
pixels = fields[4]


def at(x, y):
    i = 3 * (y * width + x)
    return pixels[i:i + 3]


left = PAINT_LEFT * zoom
for y in range(PAINT_HEIGHT * zoom):
    for x in range(left, left + PAINT_WIDTH * zoom):
        corner = at(x - (x - left) % zoom, y - y % zoom)
        if at(x, y) != corner:
            print(f"pixel {x},{y} differs from its block's corner")
            sys.exit(1)
