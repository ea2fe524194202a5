"""Prints the coloured board cells of a main-window screenshot (binary PPM), one "row,col" a line.

Stars and cell outlines are grey and the sky is black, so a cell centre in any
other colour belongs to a piece or a settled block. Imported, cells(DATA) gives them as a set
of (row, col) pairs."""
import sys

PAINT_LEFT = 231  # the paint box's left edge at the 1.25 layout
CELL = 20
ROWS, COLS = 22, 15


def cells(data):
    fields = data.split(maxsplit=4)
    assert fields[0] == b"P6", "not a binary PPM"
    width, height = int(fields[1]), int(fields[2])
    pixels = data[-3 * width * height:]  # after the header's one white space, whatever they begin with
    found = set()
    for row in range(ROWS):
        for col in range(COLS):
            x, y = PAINT_LEFT + col * CELL + CELL // 2, row * CELL + CELL // 2
            if x >= width or y >= height:
                continue
            i = 3 * (y * width + x)
            r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
            if not (r == g == b):
                found.add((row, col))
    return found


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        for row, col in sorted(cells(f.read())):
            print(f"{row},{col}")
