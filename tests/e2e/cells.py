"""Prints the coloured board cells of a main-window screenshot (binary PPM) at the normal size,
one "row,col" a line (screenshot.cells says which cells count)."""
import os
import sys

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenshot  # noqa: E402

if __name__ == "__main__":
    for row, col in sorted(screenshot.cells(screenshot.read_ppm(sys.argv[1]))):
        print(f"{row},{col}")
