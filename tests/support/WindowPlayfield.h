// The playfield's size in the game's window at 1x, for the tests and benchmarks that paint at it.
#pragma once

namespace kolvain {

// The main window's paint box: the playfield's design size laid out at 120
// pixels per inch (1.25 times, rounded). The main window's tests check that
// its layout gives this size.
inline constexpr int WindowPlayfieldWidth = 311;
inline constexpr int WindowPlayfieldHeight = 464;

} // namespace kolvain
