// The game's icon as the windows carry it. The pixels are drawn at build time by the icon tool
// (tools/icon), which writes them as the definition of this array into a source of the build
// that the kolvain_icon library compiles: the game links the data, and includes nothing of the tool.
#pragma once

#include <cstdint>

namespace kolvain {

// Big enough for task bars and docks, small enough to cost nothing at start-up.
constexpr int GameIconSize = 64;

// Rows from the top, pixels 0x00RRGGBB like a PixelBuffer's; the picture is opaque.
extern const std::uint32_t GameIconPixels[GameIconSize * GameIconSize];

} // namespace kolvain
