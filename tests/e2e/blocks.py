"""Checks that the playfield in a main-window screenshot (binary PPM) at a whole zoom is made of
ZOOM x ZOOM blocks of one colour each, as a crisp enlargement is: blocks.py SHOT ZOOM.
Exits 1, naming the first pixel out of its block, when it is not."""
import os
import sys

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenshot  # noqa: E402

zoom = int(sys.argv[2])
# The window zoomed that many times is the one laid out on a desktop of that many times 96 ppi.
stray = screenshot.first_unblocked(screenshot.read_ppm(sys.argv[1]), zoom, screenshot.layout(96 * zoom))
if stray:
    print(f"pixel {stray[0]},{stray[1]} differs from its block's corner")
    sys.exit(1)
