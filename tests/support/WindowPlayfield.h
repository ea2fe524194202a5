// The playfield's size in the game's window at 1x, for the tests and benchmarks that paint at it, and
// the window's client sizes that the window tests expect of its layout.
#pragma once

namespace kolvain {

// The main window's paint box: the playfield's design size laid out at 120
// pixels per inch (1.25 times, rounded). The main window's tests check that
// its layout gives this size.
inline constexpr int WindowPlayfieldLeft = 231; // right of the left panel
inline constexpr int WindowPlayfieldWidth = 311;
inline constexpr int WindowPlayfieldHeight = 464;

// The main window's client area on a desktop of so many pixels per inch, as the layout must
// give it: on a 1x desktop the paint box's height and the two panels beside it, at 1.5x the
// same laid out at 180 pixels per inch. Scripts read the layout's own figures from kolvain-layout.
struct WindowClientSize {
    int PixelsPerInch;
    int Width;
    int Height;
};
inline constexpr WindowClientSize WindowClientAt1x{96, 657, WindowPlayfieldHeight};
inline constexpr WindowClientSize WindowClientAt1Half{144, 987, 696};

} // namespace kolvain
