"""Prints the coloured board cells of a main-window screenshot (binary PPM), one "row,col" a line.

Stars and cell outlines are grey and the sky is black, so a cell centre in any
other colour belongs to a piece or a settled block."""
import sys

PAINT_LEFT = 231  # the paint box's left edge at the 1.25 layout
CELL = 20

with open(sys.argv[1], "rb") as f:
    data = f.read()
fields = data.split(maxsplit=4)
assert fields[0] == b"P6", "not a binary PPM"
width, height = int(fields[1]), int(fields[2])
pixels = fields[4]

for row in range(22):
    for col in range(15):
        x, y = PAINT_LEFT + col * CELL + CELL // 2, row * CELL + CELL // 2
        if x >= width or y >= height:
            continue
        i = 3 * (y * width + x)
        r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
        if not (r == g == b):
            print(f"{row},{col}")
