"""Tests of the screenshot module: PPM pictures read byte-exact whatever their first pixel,
the board's cells and the zoomed blocks where the layout tool says they are."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenshot  # noqa: E402


def ppm(width, height, pixels, header=None):
    return (header or f"P6\n{width} {height}\n255\n").encode() + bytes(pixels)


class ParsePpm(unittest.TestCase):
    def test_a_first_byte_that_is_white_space_is_a_pixel(self):
        # 10 is a line feed; 9, 13 and 32 are white space too, and none of them ends the header.
        for first in (9, 10, 11, 12, 13, 32, 0, 255):
            with self.subTest(first=first):
                picture = screenshot.parse_ppm(ppm(2, 1, [first, 20, 30, 40, 50, 60]))
                self.assertEqual(picture.at(0, 0), bytes([first, 20, 30]))
                self.assertEqual(picture.at(1, 0), bytes([40, 50, 60]))

    def test_headers_of_other_spacing_and_comments(self):
        pixels = [10, 10, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9]
        for header in ("P6 2 2 255\n", "P6\n# a comment\n2 2\n255\t", "P6\t2\r\n2 #two rows\n255 "):
            with self.subTest(header=header):
                picture = screenshot.parse_ppm(ppm(2, 2, pixels, header))
                self.assertEqual((picture.width, picture.height), (2, 2))
                self.assertEqual(picture.pixels, bytes(pixels))

    def test_bytes_after_the_pixels_are_not_the_picture(self):
        picture = screenshot.parse_ppm(ppm(1, 1, [1, 2, 3, 4, 5, 6]))
        self.assertEqual(picture.pixels, bytes([1, 2, 3]))

    def test_what_is_not_an_8_bit_binary_ppm_is_refused(self):
        for data in (ppm(1, 1, [1, 2]),  # pixels cut short
                     ppm(1, 1, [1, 2, 3], "P3\n1 1\n255\n"),
                     ppm(1, 1, [1, 2, 3, 4, 5, 6], "P6\n1 1\n65535\n"),
                     ppm(1, 1, [], "P6\n1 1"),
                     ppm(1, 1, [1, 2, 3], "P6\n1 x\n255\n"),
                     ppm(0, 1, [], "P6\n0 1\n255\n")):
            with self.subTest(data=data):
                with self.assertRaises(ValueError):
                    screenshot.parse_ppm(data)


def blank(width, height):
    return bytearray(3 * width * height)


def paint(pixels, width, x, y, rgb):
    i = 3 * (y * width + x)
    pixels[i:i + 3] = bytes(rgb)


class WindowPictures(unittest.TestCase):
    def test_coloured_cell_centres_are_cells_and_grey_ones_are_not(self):
        facts = screenshot.layout()
        # The cells are read off a picture of the normal size, where the playfield is not enlarged.
        self.assertEqual((facts["paintBox"]["width"], facts["paintBox"]["height"]),
                         (facts["playfield"]["width"], facts["playfield"]["height"]))
        width, height = facts["client"]["width"], facts["client"]["height"]
        board, box = facts["board"], facts["paintBox"]
        pixels = blank(width, height)

        def centre(row, col):
            half = board["cell"] // 2
            return (box["x"] + board["left"] + col * board["cell"] + half,
                    box["y"] + board["top"] + row * board["cell"] + half)

        last = (board["rows"] - 1, board["columns"] - 1)
        for cell, rgb in (((0, 0), (255, 0, 0)), (last, (0, 0, 255)), ((5, 7), (128, 128, 128))):
            paint(pixels, width, *centre(*cell), rgb)
        # The first pixel a line feed, as a dark picture may begin.
        paint(pixels, width, 0, 0, (10, 10, 10))
        picture = screenshot.parse_ppm(ppm(width, height, pixels))
        self.assertEqual(screenshot.cells(picture, facts), {(0, 0), last})

    def test_a_zoomed_playfield_is_made_of_whole_blocks(self):
        facts = screenshot.layout(192)
        usual = screenshot.layout(96)
        # A 2x desktop shows the usual window enlarged pixel for pixel.
        self.assertEqual(facts["paintBox"], {k: 2 * v for k, v in usual["paintBox"].items()})
        width, height = facts["client"]["width"], facts["client"]["height"]
        box = facts["paintBox"]
        pixels = blank(width, height)
        for y in range(box["y"], box["y"] + box["height"]):
            for x in range(box["x"], box["x"] + box["width"]):
                paint(pixels, width, x, y, ((x // 2) % 251, (y // 2) % 241, 7))
        picture = screenshot.Picture(width, height, bytes(pixels))
        self.assertIsNone(screenshot.first_unblocked(picture, 2, facts))
        stray = (box["x"] + 41, box["y"] + 3)
        paint(pixels, width, *stray, (1, 2, 3))
        picture = screenshot.Picture(width, height, bytes(pixels))
        self.assertEqual(screenshot.first_unblocked(picture, 2, facts), stray)

    def test_the_blue_panel_and_what_is_lit_around_a_rectangle(self):
        width, height = 8, 6
        pixels = blank(width, height)
        for y in range(1, 4):
            for x in range(2, 5):
                paint(pixels, width, x, y, (4, 3, 250))  # within the snap of pure blue
        paint(pixels, width, 7, 5, (200, 200, 200))
        picture = screenshot.Picture(width, height, bytes(pixels)).snapped()
        self.assertEqual(screenshot.panel(picture), [2, 1, 3, 3, 9])
        self.assertEqual(screenshot.lit_around(picture, 2, 1, 3, 3), 1)
        self.assertEqual(screenshot.lit_around(picture, 0, 0, width, height), 0)


if __name__ == "__main__":
    unittest.main()
