"""The window tests' screenshots and the window's facts: binary PPM pictures read byte-exact,
the main window's layout as kolvain-layout prints it, where the game's picture lies in a shot,
and the board's coloured cells."""
import functools
import json
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
# Channels within 8 of 0 or 255 count as those: a depth-16 screen's black reads as 8, 0, 8.
SNAP = bytes(0 if v <= 8 else 255 if v >= 247 else v for v in range(256))
BLUE = b"\x00\x00\xff"  # the left group box's colour, found nowhere else in the window
WHITESPACE = b" \t\n\v\f\r"


class Picture:
    """A picture of WIDTH x HEIGHT pixels, PIXELS its rows of 3-byte RGB top down."""

    def __init__(self, width, height, pixels):
        assert len(pixels) == 3 * width * height, "pixels not of the picture's size"
        self.width, self.height, self.pixels = width, height, pixels

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return self.pixels[i:i + 3]

    def row(self, y):
        return self.pixels[3 * self.width * y:3 * self.width * (y + 1)]

    def snapped(self):
        """The same picture with channels near 0 or 255 made exactly that."""
        return Picture(self.width, self.height, self.pixels.translate(SNAP))


def parse_ppm(data):
    """A binary PPM (P6, maxval 255) as a Picture. The header's tokens are separated by white
    space and comments; exactly one white space follows the maxval, and then come the 3·w·h
    bytes of the pixels, whatever they begin with. Raises ValueError on anything else."""
    tokens, i = [], 0
    while len(tokens) < 4:
        while i < len(data) and (data[i] in WHITESPACE or data[i] == ord("#")):
            if data[i] == ord("#"):  # a comment runs to the end of its line
                end = data.find(b"\n", i)
                i = len(data) if end < 0 else end
            i += 1
        start = i
        while i < len(data) and data[i] not in WHITESPACE and data[i] != ord("#"):
            i += 1
        if start == i:
            raise ValueError("a PPM header cut short")
        tokens.append(data[start:i])
    if tokens[0] != b"P6":
        raise ValueError(f"not a binary PPM (magic {tokens[0]!r})")
    try:
        width, height, maxval = map(int, tokens[1:])
    except ValueError:
        raise ValueError(f"a PPM header of no numbers: {tokens[1:]!r}") from None
    if maxval != 255:
        raise ValueError(f"not an 8-bit PPM (maxval {maxval})")
    if width <= 0 or height <= 0:
        raise ValueError(f"a PPM of no pixels ({width} x {height})")
    if i >= len(data) or data[i] not in WHITESPACE:
        raise ValueError("no white space after the PPM's maxval")
    pixels = data[i + 1:i + 1 + 3 * width * height]
    if len(pixels) != 3 * width * height:
        raise ValueError(f"a {width} x {height} PPM with {len(pixels)} bytes of pixels")
    return Picture(width, height, pixels)


def read_ppm(path):
    with open(path, "rb") as f:
        return parse_ppm(f.read())


def layout_tool():
    """The layout tool: $KOLVAIN_LAYOUT (the tests get the build's), else the repository's build/."""
    tool = os.environ.get("KOLVAIN_LAYOUT") or os.path.join(HERE, "..", "..", "build", "kolvain-layout")
    if not os.access(tool, os.X_OK):
        raise RuntimeError(f"no layout tool at {tool} (set KOLVAIN_LAYOUT)")
    return tool


@functools.lru_cache(maxsize=None)
def layout(ppi=96):
    """The main window's facts at a desktop of PPI pixels per inch, as kolvain-layout prints them."""
    return json.loads(subprocess.run([layout_tool(), str(ppi)], check=True, capture_output=True).stdout)


def panel(picture):
    """[LEFT, TOP, WIDTH, HEIGHT, COUNT] of the pure blue pixels (the left group box) of a
    snapped picture; all 0 when there are none."""
    xs, ys, count = [], [], 0
    for y in range(picture.height):
        row = picture.row(y)
        if BLUE not in row:
            continue
        hits = [x for x in range(picture.width) if row[3 * x:3 * x + 3] == BLUE]
        if hits:
            xs += (hits[0], hits[-1])
            ys.append(y)
            count += len(hits)
    if not count:
        return [0, 0, 0, 0, 0]
    return [min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, count]


def lit_around(picture, left, top, w, h):
    """How many pixels outside the rectangle are not black."""
    lit = 0
    for y in range(picture.height):
        row = picture.row(y)
        if top <= y < top + h:
            parts = (row[:3 * max(0, left)], row[3 * min(picture.width, left + w):])
        else:
            parts = (row,)
        for part in parts:
            if part.count(0) != len(part):
                lit += sum(1 for x in range(0, len(part), 3) if part[x:x + 3] != b"\0\0\0")
    return lit


def cells(picture, facts=None):
    """The coloured board cells of a main-window picture at the normal size, as a set of (row,
    col): stars and cell outlines are grey and the sky is black, so a cell centre in any other
    colour belongs to a piece or a settled block."""
    facts = facts or layout()
    board, left, top = facts["board"], facts["paintBox"]["x"], facts["paintBox"]["y"]
    cell = board["cell"]
    found = set()
    for row in range(board["rows"]):
        for col in range(board["columns"]):
            x = left + board["left"] + col * cell + cell // 2
            y = top + board["top"] + row * cell + cell // 2
            if x >= picture.width or y >= picture.height:
                continue
            r, g, b = picture.at(x, y)
            if not r == g == b:
                found.add((row, col))
    return found


def first_unblocked(picture, zoom, facts):
    """The first pixel (x, y) of the paint box (as FACTS, the layout of the zoomed window, place
    it) that differs from its ZOOM x ZOOM block's corner; None when it is made of whole blocks."""
    box = facts["paintBox"]
    left, top = box["x"], box["y"]
    for y in range(top, top + box["height"]):
        for x in range(left, left + box["width"]):
            if picture.at(x, y) != picture.at(x - (x - left) % zoom, y - (y - top) % zoom):
                return x, y
    return None
