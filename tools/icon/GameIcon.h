// The game's icon as the windows carry it: drawn by kolvain-icon at build time into a source that
// the kolvain_icon library compiles.
#pragma once

#include <cstdint>

namespace kolvain {

// Big enough for task bars and docks, small enough to cost nothing at start-up.
constexpr int GameIconSize = 64;

// Rows from the top, pixels 0x00RRGGBB like a PixelBuffer's; the picture is opaque.
extern const std::uint32_t GameIconPixels[GameIconSize * GameIconSize];

} // namespace kolvain
