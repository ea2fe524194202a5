// What the event translation needs from the open windows: where each one shows its picture.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace kolvain::platform {

// A window may be larger than its picture when the window manager chose its size
// (full screen, maximised): the picture is then centred on black. Moves (x, y) from
// the window's coordinates to the picture's; unchanged for a window that is not ours.
void ToPictureCoordinates(std::uint32_t windowId, int& x, int& y) noexcept;

// The window's size changed: its next Present paints all of it again, the black
// around the picture included.
void WindowResized(std::uint32_t windowId) noexcept;

// One of our open windows, null when none is open.
SDL_Window* AnyOpenWindow() noexcept;

} // namespace kolvain::platform
