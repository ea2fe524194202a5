"""Where the game's picture lies in a screenshot (binary PPM), for windows that are not
where or as large as the game asked.

  picture.py SHOT [L T W H]

prints "LEFT TOP WIDTH HEIGHT COUNT" of the pure blue (0000FF) pixels, which are the left
group box and nothing else; with a rectangle, then how many pixels outside it are not black.
Channels within 8 of 0 or 255 count as those: a depth-16 screen's black reads as 8, 0, 8.
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenshot  # noqa: E402

shot = screenshot.read_ppm(sys.argv[1]).snapped()
found = screenshot.panel(shot)
if len(sys.argv) == 6:
    found.append(screenshot.lit_around(shot, *map(int, sys.argv[2:6])))
print(*found)
